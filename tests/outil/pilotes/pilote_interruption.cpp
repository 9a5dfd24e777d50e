// One apply run on a fixture product, as the tool makes it: the folder handler's preparation
// (backup put back, product found from the settings under HOME, leftovers removed), the worker
// (work copy, actions, swap). Arguments: the test's folder, the package's control and data files,
// then options: "fichier N": the whole process group is killed with SIGKILL when the Nth file is
// announced, mid-patches (the kill at a rename comes from the preloaded library); "sans-echange":
// the file system is taken to have no atomic exchange (the swap's two renames).
// Prints "statut=<worker status>" and the failure text; 4 when the preparation fails.

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/application/ApplicateurMiseAJourThreadTraitement_p.h"
#include "app/application/TraitementsCommun.h"
#include "app/application/TraitementsCommun_p.h"
#include "app/paquet/ControleurMiseAJour.h"
#include "app/paquet/ScriptsMiseAJour_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <signal.h>
#include <unistd.h>

namespace
{
QByteArray Lis(const char* chemin)
{
    QFile f(QFile::decodeName(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    int arretAuFichier = 0;
    for (int i = 4; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "fichier") == 0 && i + 1 < argc)
            arretAuFichier = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "sans-echange") == 0)
            TraitementsCommunPrive::Echange() = [](char const*, char const*)
            {
                errno = EINVAL;
                return -1;
            };
        else
            return 2;
    }
    // The group leader: a kill takes the commands the run started (cp, rm) with it.
    ::setpgid(0, 0);
    QCoreApplication application(argc, argv);
    const QString base = QFile::decodeName(argv[1]);
    ApplicateurPrive::RacineVarTmp() = QFile::encodeName(base + QStringLiteral("/vartmp/"));
    ScriptsMiseAJour::DossierScripts() = QFile::encodeName(base + QStringLiteral("/tmp"));

    ControleurMiseAJour& modele = ControleurMiseAJour::Instance();
    const QByteArray controle = Lis(argv[2]), donnees = Lis(argv[3]);
    const int bloc = controle.size() - 4;
    modele.tamponControle.reset(new char[bloc > 0 ? bloc : 1]);
    if (bloc > 0)
        std::memcpy(modele.tamponControle.get(), controle.constData() + 4, size_t(bloc));
    modele.tamponDonnees.reset(new char[donnees.isEmpty() ? 1 : donnees.size()]);
    std::memcpy(modele.tamponDonnees.get(), donnees.constData(), size_t(donnees.size()));
    if (!modele.LisDonnees(controle.size(), donnees.size()))
        return 3;

    TraitementsCommun* const dossiers = TraitementsCommun::Instance();
    if (!dossiers->PreTraitements(0, "9.0", "9.1", 0, &modele))
        return 4;

    int statut = -1;
    QString texte;
    {
        ApplicateurMiseAJourThreadTraitement travailleur(&modele, nullptr);
        if (arretAuFichier > 0)
        {
            auto restants = std::make_shared<std::atomic<int>>(arretAuFichier);
            QObject::connect(
                &travailleur, &ApplicateurMiseAJourThreadTraitement::SignalDebuteTraitementFichier,
                &travailleur,
                [restants](QString const&, int)
                {
                    if (--*restants == 0)
                        ::kill(0, SIGKILL);
                },
                Qt::DirectConnection);
        }
        travailleur.start();
        travailleur.wait();
        statut = travailleur.codeSortie;
        texte = travailleur.messageEchec;
    }
    std::printf("statut=%d\ntexte=%s\n", statut,
                texte.replace(QLatin1Char('\n'), QLatin1Char('|')).toUtf8().constData());
    TraitementsCommun::Detruis();
    return 0;
}
