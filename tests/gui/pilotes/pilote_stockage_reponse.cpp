// Another process on the same answer store. Arguments: the settings file, then
// "ecris <guid> <reponse>", "lis <guid>" (prints the answer) or "oublie" (forgets every answer).
// The store is type 1, in the native format.
#include "gui/dialogue/StockageReponse.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    StockageReponse::Initialise(DDialogue::kStockeurNePlusMAviser, UniChaine(argv[1]),
                                QSettings::NativeFormat);
    if (argc == 5 && std::strcmp(argv[2], "ecris") == 0)
    {
        StockageReponse::Instance(DDialogue::kStockeurNePlusMAviser, UniChaine(argv[3]))
            ->ActualiseReponse(QByteArray(argv[4]).toInt());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[2], "lis") == 0)
    {
        std::printf("%d\n", StockageReponse::Instance(DDialogue::kStockeurNePlusMAviser, UniChaine(argv[3]))
                                ->DonneReponseEnregistree());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[2], "oublie") == 0)
    {
        StockageReponse::ReinitialiseToutLeStockeur(DDialogue::kStockeurNePlusMAviser);
        return 0;
    }
    return 2;
}
