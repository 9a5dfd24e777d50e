// Set-once state of the dialog library's set-up, one process per scenario. Prints "key=value"
// lines that the tests compare.
//   pilote_init_gui catalogue <language 1 French, 2 English>
//   pilote_init_gui qapplication
//   pilote_init_gui qcoreapplication
#include "core/init/InitialisationGenerale.h"
#include "gui/init/InitQApplication.h"
#include "gui/init/TraductionGui.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Affiche(char const* cle, QString const& valeur)
{
    std::printf("%s=%s\n", cle, valeur.toUtf8().constData());
}

int Catalogue(eLangue langue)
{
    Affiche("avant", QString::number(gLocalePourGUI ? 1 : 0));
    // Registered before main, with no call of this program.
    Affiche("icone",
            QString::number(QFile::exists(QStringLiteral(":/Images/IconeBarreTitreDefautLibOutilGui"))));
    // Runs the loaders queued before main, the dialog library's among them.
    InitialisationGenerale::InitLePlusTotPossible(langue);
    typLocaleTraduction const poignee = gLocalePourGUI;
    Affiche("poignee", QString::number(poignee ? 1 : 0));
    Affiche("code", poignee ? QString(poignee->second) : QString());
    Affiche("continuer", _Tr(gLocalePourGUI, "Continuer"));
    Affiche("essayer", _Tr(gLocalePourGUI, "Essayer"));
    Affiche("nePlus", _Tr(gLocalePourGUI, "Ne plus afficher ce dialogue"));
    Affiche("absent", _Tr(gLocalePourGUI, "Texte absent à garder"));
    InitLocaleLibGui();
    AjouterAuDomaineDeTraduction(); // runs at once now, and still changes nothing
    Affiche("inchange", QString::number(gLocalePourGUI == poignee ? 1 : 0));
    return 0;
}

int Application(bool avecCoeur)
{
    QCoreApplication* coeur = nullptr;
    if (avecCoeur)
    {
        static int argc = 1;
        static char nom[] = "pilote_init_gui";
        static char* argv[] = {nom, nullptr};
        coeur = new QCoreApplication(argc, argv);
    }
    InitQApplication();
    QCoreApplication* const premiere = QCoreApplication::instance();
    Affiche("creee", QString::number(premiere ? 1 : 0));
    Affiche("graphique", QString::number(qobject_cast<QApplication*>(premiere) ? 1 : 0));
    Affiche("meme", QString::number(!coeur || premiere == coeur ? 1 : 0));
    InitQApplication();
    Affiche("uneSeule", QString::number(QCoreApplication::instance() == premiere ? 1 : 0));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "catalogue") == 0)
        return Catalogue(static_cast<eLangue>(std::atoi(argv[2])));
    if (argc == 2 && std::strcmp(argv[1], "qapplication") == 0)
        return Application(false);
    if (argc == 2 && std::strcmp(argv[1], "qcoreapplication") == 0)
        return Application(true);
    return 2;
}
