// Routines that need the running application. "nom": prints the decorated application name of
// the text T. "redemarre <fichier>": starts itself again with "fils <fichier>" and quits.
// "fils <fichier>": writes its arguments, one a line, into the file.
#include "core/systeme/RoutinesGeneralesQt.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = RoutinesGeneralesQt::DonneCmdLine();
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("nom"))
    {
        std::printf(
            "%s\n",
            RoutinesGeneralesQt::DonneNomApplicationDecoray(UniChaine(QStringLiteral("T"))).PreteUTF8());
        return 0;
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("fils"))
    {
        // Written beside, then renamed: the test never reads half a file.
        QFile fichier(arguments.at(2) + QLatin1String(".partiel"));
        if (!fichier.open(QIODevice::WriteOnly))
            return 1;
        fichier.write(arguments.join(QLatin1Char('\n')).toUtf8());
        fichier.close();
        return fichier.rename(arguments.at(2)) ? 0 : 1;
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("redemarre"))
    {
        const QString fichier = arguments.at(2);
        QTimer::singleShot(
            0,
            [fichier] {
                RoutinesGeneralesQt::RedemarrerApplicationCourante({QStringLiteral("fils"), fichier});
            });
        return application.exec();
    }
    return 2;
}
