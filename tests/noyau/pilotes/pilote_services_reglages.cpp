// Settings store scenarios that need a process of their own.
//   pilote_services_reglages <file> <mode 0|1|2>
//     writes a fixed set of values in that mode, so that another process can read them back.
//   pilote_services_reglages <file> plein
//     writes under a file-size limit of 0 bytes (which binds root too): every write reaches the
//     file system and fails there. Exit 0 when the store answered false to every write.
#include "core/reglages/PrefsGeneralesQt.h"

#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <file> <mode>\n", argv[0]);
        return 2;
    }
    if (std::strcmp(argv[2], "plein") == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite{};
        getrlimit(RLIMIT_FSIZE, &limite);
        limite.rlim_cur = 0;
        if (setrlimit(RLIMIT_FSIZE, &limite) != 0)
            return 2;
        PrefsGeneralesQt direct(UniChaine(argv[1]), PrefsGeneralesQt::kPrefsGenModeDirect,
                                PrefsGeneralesQt::kPrefsGenAccesLectureEcriture);
        if (!direct.PeutEcrire())
            return 2;
        int echecs = 0;
        if (direct.Mets(UniChaine("A/b"), 1))
            ++echecs;
        PrefsGeneralesQt adaptateur(UniChaine(argv[1]), PrefsGeneralesQt::kPrefsGenModeAdaptateur,
                                    PrefsGeneralesQt::kPrefsGenAccesLectureEcriture);
        adaptateur.Mets(UniChaine("c"), 2);
        if (adaptateur.Ecris())
            ++echecs;
        if (adaptateur.EcrisUneValeurEnModeAdaptateur(UniChaine("d"), 3))
            ++echecs;
        return echecs == 0 ? 0 : 3;
    }
    const auto mode = static_cast<PrefsGeneralesQt::ePrefsGenMode>(std::atoi(argv[2]));
    PrefsGeneralesQt prefs(UniChaine(argv[1]), mode, PrefsGeneralesQt::kPrefsGenAccesLectureEcriture);
    bool ok = true;
    ok &= prefs.Mets(UniChaine("Groupe/vrai"), true);
    ok &= prefs.Mets(UniChaine("Groupe/faux"), false);
    ok &= prefs.Mets(UniChaine("Groupe\\entier"), 42);
    ok &= prefs.Mets(UniChaine("Groupe/negatif"), -7);
    ok &= prefs.Mets(UniChaine("Groupe/reel"), 2.5);
    ok &= prefs.Mets(UniChaine("Groupe/texte"), QStringLiteral("été à Montréal"));
    ok &= prefs.Mets(UniChaine("Listes/deux"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    ok &= prefs.Mets(UniChaine("Listes/videEtA"), QStringList{QString(), QStringLiteral("a")});
    ok &= prefs.Mets(UniChaine("Listes/seulementVide"), QStringList{QString()});
    ok &= prefs.Mets(UniChaine("Listes/vide"), QStringList());
    ok &= prefs.Mets(UniChaine("Listes/Profonde/un"), QStringList{QStringLiteral("x")});
    if (mode != PrefsGeneralesQt::kPrefsGenModeDirect)
        ok &= prefs.Ecris();
    return ok ? 0 : 1;
}
