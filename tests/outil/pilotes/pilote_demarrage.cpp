// One start-up per process: runs the tool's early start-up, then prints what it fixed as
// "name=value" lines. Argument "console" runs it as the console road does; "licence" also builds
// the licence window on the GUI application object and prints what it shows.

#include "app/application/ApplicateurMiseAJourFenetreLicence.h"
#include "app/demarrage/InitialisationsCommunes.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/traduction/Langues.h"
#include "core/traduction/Traduction.h"
#include "gui/dialogue/StockageReponse.h"
#include "gui/style/ModulateurFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>

#include <cstdio>
#include <cstring>

namespace
{

// A line break in a value is printed as a backslash and an n, so one value always takes one line.
void Affiche(char const* nom, QString const& valeur)
{
    std::printf("%s=%s\n", nom, valeur.toUtf8().replace('\n', "\\n").constData());
}

// An unset variable is shown as "(absente)", while one set to nothing prints as empty.
QString Variable(char const* nom)
{
    return qEnvironmentVariableIsSet(nom) ? QString::fromLocal8Bit(qgetenv(nom))
                                          : QStringLiteral("(absente)");
}

} // namespace

int main(int argc, char** argv)
{
    bool const console = argc > 1 && std::strcmp(argv[1], "console") == 0;
    bool const licence = argc > 1 && std::strcmp(argv[1], "licence") == 0;
    // Runs before any QApplication exists because Qt reads the scaling variables when that object
    // is built. The arguments are therefore compared by hand, and anything but "console" takes the
    // graphical road.
    InitialisationsCommunes::InitLePlusTotPossible(!console);

    Affiche("QT_SCALE_FACTOR", Variable("QT_SCALE_FACTOR"));
    Affiche("QT_AUTO_SCREEN_SCALE_FACTOR", Variable("QT_AUTO_SCREEN_SCALE_FACTOR"));
    // Printed beside the process variable so that a difference between the environment and this
    // stored copy is visible.
    QString const instantane = RoutinesGeneralesNoyauLinux::env.value(QStringLiteral("QT_SCALE_FACTOR"),
                                                                      QStringLiteral("(absente)"));
    Affiche("instantane.QT_SCALE_FACTOR", instantane);
    Affiche("modulateur", QString::number(RoutinesGeneralesQt::ModulateurFont::Instance()->modulateur));
    Affiche("langue", DonneLangueEnFormatISO(Traductions::DonneLanguePourApplicationCourante()));
    // Asks the settings object for its path, which shows where answers would be kept.
    Affiche("fichierReponses",
            StockageReponse::Instance(DDialogue::kStockeurNePlusMAviser, UniChaine("essai"))
                ->DonneSettings()
                ->fileName());
    // The French source text is both the lookup key and part of the printed name.
    for (char const* id : {"Veuillez fermer Scribane", "La mise à jour a été appliquée avec succès",
                           "Ceci appliquera la mise à jour suivante :", "Annuler"})
        Affiche((std::string("tr.") + id).c_str(), _Tr(gLocalePourScribane, id));
    // Paths starting with ":/" are Qt resources, so this tells whether the image is available
    // inside the program.
    Affiche("ressource.fiole", QFile::exists(QStringLiteral(":/images/fiole_32.png")) ? "oui" : "non");

    if (licence)
    {
        // Widgets need this object first. Being declared before the window, it is also destroyed
        // after it.
        QApplication application(argc, argv);
        ApplicateurMiseAJourFenetreLicence fenetre;
        Affiche("licence.titre", fenetre.windowTitle());
        Affiche("licence.langue", fenetre.choixLangue->currentText());
        // The first 40 characters are enough to recognise which text was loaded.
        Affiche("licence.texte", fenetre.texteLicence->toPlainText().left(40));
        Affiche("licence.continuer", fenetre.boutonContinuer->text());
    }
    std::fflush(stdout);
    return 0;
}
