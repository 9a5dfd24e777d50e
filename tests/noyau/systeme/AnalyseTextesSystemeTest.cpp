// The parsers of "/proc", "/etc" and "user-dirs.dirs" texts, on hand-made and hostile texts.

#include "core/systeme/AnalyseTextesSysteme.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace RoutinesAnalyseTextesSysteme;

namespace
{
// Takes the length explicitly because command lines hold NUL bytes, at which a QByteArray built
// from the pointer alone would stop.
QByteArray Octets(const char* texte, int taille)
{
    return QByteArray(texte, taille);
}
} // namespace

// The program is the part before the first NUL or line feed, then what follows its last slash. The
// name is looked for inside that part, with case counting: "/a/b\nScribane9.bin" gives "b" and so
// does not match, while "Scribane9.bin" matches "Scribane9".
TEST(AnalyseLigneDeCommande, SeulLeNomDeBaseDuProgrammeCompte)
{
    struct Cas
    {
        QByteArray ligne;
        const char* nom;
        bool correspond;
    };
    const Cas cas[] = {
        {Octets("/opt/x/Scribane9.bin\0-a\0b\0", 27), "Scribane9.bin", true},
        {Octets("/opt/x/scribane9.bin\0", 21), "Scribane9.bin", false}, // case counts
        {Octets("/usr/bin/env\0/opt/x/Scribane9.bin\0", 34), "Scribane9.bin", false},
        {Octets("Scribane9.bin\0", 14), "Scribane9", true},                 // contained, not equal
        {Octets("/opt/Scribane9.bin/autre\0", 25), "Scribane9.bin", false}, // a folder name is no program
        {Octets("/a/b\nScribane9.bin\0", 19), "Scribane9.bin", false},      // cut at the line feed
        {QByteArray(), "", false},                                          // kernel thread
        {Octets("\0", 1), "x", false},
        {Octets("/bin/sh\0", 8), "", true}, // the empty name matches any program
    };
    for (const Cas& c : cas)
    {
        // Built with the size, so that the arguments after the first NUL also appear in a failure
        // message.
        SCOPED_TRACE(std::string(c.ligne.constData(), size_t(c.ligne.size())) + " / " + c.nom);
        EXPECT_EQ(LigneDeCommandeCorrespond(c.ligne, QByteArray(c.nom)), c.correspond);
    }
    // 24 bytes: 20 for the path, its NUL, then "-a" and its NUL. The argument must not reach the
    // result.
    EXPECT_EQ(NomDeBaseLigneDeCommande(Octets("/opt/x/Scribane9.bin\0-a\0", 24)),
              QByteArray("Scribane9.bin"));
    EXPECT_EQ(NomDeBaseLigneDeCommande(QByteArray("sans-barre")), QByteArray("sans-barre"));
    // Nothing follows the last slash, so the name is empty.
    EXPECT_EQ(NomDeBaseLigneDeCommande(QByteArray("/fin/")), QByteArray());
}

// Reads the leading digits of a "/proc" entry name. Zero stands for "not a process", which cannot
// clash with a real entry because process numbers start at 1.
TEST(AnalyseLigneDeCommande, NumeroDEntreeDeProc)
{
    EXPECT_EQ(NumeroEntreeProc("1234"), 1234);
    EXPECT_EQ(NumeroEntreeProc("12ab"), 12);
    EXPECT_EQ(NumeroEntreeProc("self"), 0);
    EXPECT_EQ(NumeroEntreeProc(""), 0);
    EXPECT_EQ(NumeroEntreeProc(nullptr), 0);
    EXPECT_EQ(NumeroEntreeProc("99999999999999999999"), 0); // does not fit: skipped, no overflow
}

// The figures are in kB and the result in bytes: 3145728 kB * 1024 = 3221225472, already more than
// a signed 32-bit integer holds. -1 means missing or unreadable, so it cannot be confused with a
// size.
TEST(AnalyseStatus, ValeursEnOctetsSur64Bits)
{
    const QByteArray texte = "Name:\tRavaudeur\nVmPeak:\t 3221225472 kB\nVmSize:\t 3145728 kB\n"
                             "Groups:\t\nVmRSS:\t   1024 kB\n";
    EXPECT_EQ(ValeurChampStatus(texte, "VmSize:"), int64_t(3221225472));
    // 3221225472 kB gives 3298534883328 bytes, beyond 32 bits even unsigned; the factor is applied
    // to a 64-bit value for that reason.
    EXPECT_EQ(ValeurChampStatus(texte, "VmPeak:"), int64_t(3221225472) * 1024);
    EXPECT_EQ(ValeurChampStatus(texte, "VmRSS:"), 1024 * 1024);
    EXPECT_EQ(ValeurChampStatus(texte, "VmSwap:"), -1);
    EXPECT_EQ(ValeurChampStatus(texte, "VmSize"), -1); // the caller adds the ":"
    EXPECT_EQ(ValeurChampStatus(QByteArray(), "VmSize:"), -1);
    // A value too large for 64 bits is refused, never wrapped to a negative size.
    EXPECT_EQ(ValeurChampStatus("VmSize:\t99999999999999999999 kB\n", "VmSize:"), -1);
    // A last line without its line feed still counts.
    EXPECT_EQ(ValeurChampStatus("VmSize:\t2 kB", "VmSize:"), 2048);
}

// Counting starts after the last ")", where "S" is field 3. The numbers 1 to 10 are then fields 4
// to 13, and fields 14 and 15 are 250 and 75, whose sum is 325. Counting blanks from the start of
// the line would go wrong as soon as the name holds one.
TEST(AnalyseStatThread, ChampsQuatorzeEtQuinzeApresLaDerniereParenthese)
{
    // The command name may hold blanks and ")".
    const QByteArray stat = "4242 (nom (bizarre) x) S 1 2 3 4 5 6 7 8 9 10 250 75 0 0 20 0 1 0\n";
    EXPECT_EQ(TicksThreadDepuisStat(stat), 325);
    // Too few fields, no parenthesis, a field that is no number or an empty text all give -1,
    // never a partial sum.
    EXPECT_EQ(TicksThreadDepuisStat("4242 (court) S 1 2 3"), -1);
    EXPECT_EQ(TicksThreadDepuisStat("sans parenthese"), -1);
    EXPECT_EQ(TicksThreadDepuisStat("1 (x) S 1 2 3 4 5 6 7 8 9 10 abc 3 0"), -1);
    EXPECT_EQ(TicksThreadDepuisStat(QByteArray()), -1);
}

namespace
{
// Stands in for the files of a system: a path missing from the map is a file that does not exist.
struct SystemeFactice
{
    std::map<std::string, QByteArray> fichiers;

    LecteurFichierRelease Lecteur()
    {
        // The lambda captures this, so the object must outlive any reader taken from it.
        return [this](const char* chemin, QByteArray* texte)
        {
            const auto trouve = fichiers.find(chemin);
            if (trouve == fichiers.end())
                return false;
            // A null destination asks only whether the file exists. The text is cut at 2,047
            // bytes, as by a reader with a bounded buffer.
            if (texte)
                *texte = trouve->second.left(2047);
            return true;
        };
    }
};
} // namespace

// Each case describes the files present and the expected answer. An existing but empty file still
// identifies Fedora, with version 0, whereas Ubuntu needs both "/etc/debian_version" and an lsb
// text that names it.
TEST(AnalyseDistribution, CodesEtVersions)
{
    struct Cas
    {
        const char* nom;
        std::map<std::string, QByteArray> fichiers;
        // 0 means that no known distribution was found; the version is then left untouched.
        uint32_t code;
        // Major number in the high 16 bits, minor in the low ones: "14.04" gives (14 << 16) + 4 =
        // 917508. In the last case the number stops at 0x7FFFFFFF, and the shift leaves
        // 0xFFFF0000.
        uint32_t version;
    };
    const Cas cas[] = {
        {"aucune", {}, 0, 0xDEADu},
        {"Fedora Core", {{"/etc/fedora-release", "Fedora Core release 5 (Bordeaux)"}}, 1, 5u << 16},
        {"Fedora", {{"/etc/fedora-release", "Fedora release 20 (Heisenbug)"}}, 1, 20u << 16},
        {"Fedora sans texte", {{"/etc/fedora-release", ""}}, 1, 0},
        {"Fedora court", {{"/etc/fedora-release", "Fedora release"}}, 1, 0}, // offset past the text
        {"SLED",
         {{"/etc/SuSE-release", "SUSE Linux Enterprise Desktop 11\nVERSION = 11\nPATCHLEVEL = 2\n"}},
         2,
         11u << 16}, // the "." after VERSION is missing
        {"openSUSE", {{"/etc/SuSE-release", "openSUSE 13.1 (x86_64)\nVERSION = 13.1\n"}}, 3, (13u << 16) + 1},
        {"SUSE sans version", {{"/etc/SuSE-release", "SUSE\n"}}, 3, 0},
        {"Ubuntu",
         {{"/etc/debian_version", "wheezy/sid"},
          {"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=14.04\nDISTRIB_CODENAME=trusty\n"}},
         4,
         (14u << 16) + 4},
        {"Debian seule",
         {{"/etc/debian_version", "12.1"}, {"/etc/lsb-release", "DISTRIB_ID=Debian\n"}},
         0,
         0xDEADu},
        {"lsb sans debian", {{"/etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=14.04\n"}}, 0, 0xDEADu},
        {"Mandriva",
         {{"/etc/mandriva-release", "Mandriva Linux release 2010.1 (Official) for i586"}},
         6,
         (2010u << 16) + 1},
        {"Mandriva autre texte", {{"/etc/mandriva-release", "Mageia 1"}}, 6, 0},
        {"Ubuntu puis Mandriva",
         {{"/etc/debian_version", ""}, {"/etc/lsb-release", "Debian"}, {"/etc/mandriva-release", ""}},
         6,
         0},
        {"nombre enorme",
         {{"/etc/fedora-release", "Fedora release 999999999999999999999"}},
         1,
         0x7FFFFFFFu << 16},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        SystemeFactice systeme{c.fichiers};
        // Set again for each case to a value that no parsed text gives here, so an untouched
        // version can be told from a version 0.
        uint32_t version = 0xDEADu;
        EXPECT_EQ(DistributionLinux(systeme.Lecteur(), &version), c.code);
        EXPECT_EQ(version, c.version);
        // The version is optional: a null pointer must give the same code.
        EXPECT_EQ(DistributionLinux(systeme.Lecteur(), nullptr), c.code);
    }
}

// An entry is the text between the first "=" and the next one, so "A=b=c" gives "b"; a line
// without "=" is kept whole. Quotes stay, a carriage return goes, and an empty line still yields
// an empty entry.
TEST(AnalyseRelease, UneEntreeParLigne)
{
    EXPECT_EQ(ListeDepuisTexteRelease("DISTRIB_ID=Ubuntu\nNAME=\"Debian GNU\"\nA=b=c\nlibre\r\n\nfin"),
              (QStringList{"Ubuntu", "\"Debian GNU\"", "b", "libre", "", "fin"}));
    EXPECT_TRUE(ListeDepuisTexteRelease(QByteArray()).isEmpty());
    // A line longer than the reader's buffer comes back in pieces of 1,023 bytes.
    const QByteArray longue = QByteArray(1500, 'x') + "\n";
    // 1,500 characters make two entries, 1,023 and 477 long; the closing line feed belongs to
    // neither.
    const QStringList morceaux = ListeDepuisTexteRelease(longue);
    ASSERT_EQ(morceaux.size(), 2);
    EXPECT_EQ(morceaux.at(0).size(), 1023);
    EXPECT_EQ(morceaux.at(1).size(), 1500 - 1023);
}

// The name must be exactly "PATH": a longer name ending in it, another case or "path=" inside a
// value does not count. Only the first such entry is extended, and the others keep their content
// and order.
TEST(AnalyseEnvironnement, SeuleLEntreeNommeePATHEstEtendue)
{
    const QStringList avant = {"CLASSPATH=/decoy", "XDG=path=x", "path=/minuscule", "PATH=/bin",
                               "PATH=/double"};
    // The addition is appended as it stands, so it has to bring its own ":" separator.
    const QStringList apres = EnvironnementAvecCheminEtendu(avant, ":/sbin");
    EXPECT_EQ(apres, (QStringList{"CLASSPATH=/decoy", "XDG=path=x", "path=/minuscule", "PATH=/bin:/sbin",
                                  "PATH=/double"}));
    // Without a PATH entry the list comes back unchanged; none is created.
    EXPECT_EQ(EnvironnementAvecCheminEtendu({"HOME=/h"}, ":/sbin"), QStringList{"HOME=/h"});
}

// "$HOME" is replaced by the home folder at the start of the value and nowhere else:
// "$HOME/Bureau" becomes "/home/u/Bureau", while "/x/$HOME" stays as written.
TEST(AnalyseUserDirs, DossierDuBureau)
{
    struct Cas
    {
        const char* nom;
        QString texte;
        // A null string means that the text gives no desktop folder.
        QString attendu;
    };
    const Cas cas[] = {
        {"guillemets", "# commentaire\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/home/u/Bureau"},
        {"sans guillemets", "XDG_DESKTOP_DIR=/ailleurs\n", "/ailleurs"},
        {"la derniere ligne gagne", "XDG_DESKTOP_DIR=\"$HOME/A\"\r\nXDG_DESKTOP_DIR=\"$HOME/B\"\r\n",
         "/home/u/B"},
        {"autres cles", "XDG_DOWNLOAD_DIR=\"$HOME/T\"\n", QString()},
        {"vide", "", QString()},
        {"guillemet seul", "XDG_DESKTOP_DIR=\"\"\n", "\"\""}, // too short to lose its quotes
        {"$HOME au milieu", "XDG_DESKTOP_DIR=/x/$HOME\n", "/x/$HOME"},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        const QString bureau = DossierBureauDepuisUserDirs(c.texte, "/home/u");
        // Compared separately because a null QString equals an empty one, so the next check alone
        // would not tell "not found" from "found empty".
        EXPECT_EQ(bureau.isNull(), c.attendu.isNull());
        EXPECT_EQ(bureau, c.attendu);
    }
}
