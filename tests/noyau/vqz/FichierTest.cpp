// The file stream: byte-order marks on opening, line and whole-file readers, writes in each
// encoding, reopening, manipulators, and paths that are no readable file.

#include "core/vqz/Fichier.h"

#include "core/vqz/Exceptions.h"
#include "tests/commun/OutilsTests.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using vqz::Fichier;

// Each test gets a folder of its own, which is removed with its contents when the fixture is
// destroyed.
class FichierTest : public ::testing::Test
{
protected:
    QString Chemin(const char* nom) const { return dossier.filePath(QString::fromUtf8(nom)); }

    // A file with these bytes, opened for reading only.
    std::unique_ptr<Fichier> Lecture(const QByteArray& octets)
    {
        // The path is the same on every call, so a second Lecture rewrites the file under the
        // stream returned by the first. Finish with the earlier stream before asking for another.
        const QString chemin = Chemin("lu");
        EcrisFichier(chemin, octets);
        auto f = std::make_unique<Fichier>();
        f->OuvreEnLectureSeule(UniChemin(chemin));
        return f;
    }

    // Reads through QFile, so that Fichier's output isn't checked with Fichier's own reader. The
    // "(absent)" text tells a file that can't be opened from an empty one.
    QByteArray Lis(const char* nom) const
    {
        QFile f(Chemin(nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
    }

    QTemporaryDir dossier;
};

// Both numberings are checked because UniChaine has one value for UTF-16, whereas ChaineN tells
// the two byte orders apart.
struct CasMarque
{
    const char* nom;
    QByteArray octets;
    UniChaine::Codage codage;
    vqz::ChaineN::Codage codageN;
    int suivant; // next byte read, -1 for the end of the file
};

TEST_F(FichierTest, MarqueDOrdreDesOctetsALOuverture)
{
    // Only the marks of UTF-8 and the two UTF-16 orders are skipped and set the encoding. FF FE
    // followed by 00 00 belongs to UTF-32 and, like the other marks here, is left in place as data
    // under UTF-8. FF FE with nothing after it isn't taken as a mark either. Explicit lengths keep
    // the zero bytes, at which QByteArray would otherwise stop.
    const CasMarque kCas[] = {
        {"utf8",
         QByteArray("\xEF\xBB\xBF"
                    "a",
                    4),
         UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, 'a'},
        {"utf16_gros_boutiste", QByteArray("\xFE\xFF\x00\x41", 4), UniChaine::kCodageUTF16,
         vqz::ChaineN::kCodageUTF16BE, 0x00},
        {"utf16_petit_boutiste", QByteArray("\xFF\xFE\x41\x00", 4), UniChaine::kCodageUTF16,
         vqz::ChaineN::kCodageUTF16LE, 0x41},
        {"utf32_petit_boutiste", QByteArray("\xFF\xFE\x00\x00", 4), UniChaine::kCodageUTF8,
         vqz::ChaineN::kCodageUTF8, 0xFF},
        {"ff_fe_seuls", QByteArray("\xFF\xFE", 2), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, 0xFF},
        {"utf32_gros_boutiste", QByteArray("\x00\x00\xFE\xFF", 4), UniChaine::kCodageUTF8,
         vqz::ChaineN::kCodageUTF8, 0x00},
        {"scsu", QByteArray("\x0E\xFE\xFF", 3), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, 0x0E},
        {"utf7", QByteArray("\x2B\x2F\x76\x38", 4), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, 0x2B},
        {"utf_ebcdic", QByteArray("\xDD\x73\x66\x73", 4), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8,
         0xDD},
        {"bocu1", QByteArray("\xFB\xEE\x28", 3), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, 0xFB},
        {"utf8_incomplete", QByteArray("\xEF\xBBx", 3), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8,
         0xEF},
        {"fe_seul", QByteArray("\xFE", 1), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, 0xFE},
        {"texte_ordinaire", QByteArray("abc"), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, 'a'},
        {"fichier_vide", QByteArray(), UniChaine::kCodageUTF8, vqz::ChaineN::kCodageUTF8, -1},
    };
    for (const CasMarque& cas : kCas)
    {
        SCOPED_TRACE(cas.nom);
        auto f = Lecture(cas.octets);
        ASSERT_TRUE(f->EstEnBonEtat());
        EXPECT_EQ(f->DonneCodage(), cas.codage);
        EXPECT_EQ(f->DonneCodageN(), cas.codageN);
        // The size is that of the whole file, so a skipped mark still counts.
        EXPECT_EQ(f->DonneTailleFichier(), cas.octets.size());
        const unsigned char octet = f->Donne();
        // An empty file opens in a good state; it is the failed read just above that ends it.
        if (cas.suivant < 0)
        {
            EXPECT_TRUE(f->EstALaFin());
            EXPECT_FALSE(f->EstEnBonEtat());
        }
        else
        {
            EXPECT_EQ(octet, cas.suivant);
        }
    }
}

TEST_F(FichierTest, MarqueSauteeSansChangerLeCodageDemande)
{
    EcrisFichier(Chemin("m"), QByteArray("\xEF\xBB\xBF"
                                         "abc"));
    // With false as the last argument the mark is skipped, but the encoding asked for stays, even
    // though the mark says UTF-8. With true, as for brut below, the mark is read as ordinary data.
    Fichier f(UniChemin(Chemin("m")), Fichier::kLecture, UniChaine::kCodageLatin9, false);
    EXPECT_EQ(f.Donne(), 'a');
    EXPECT_EQ(f.DonneCodage(), UniChaine::kCodageLatin9);

    Fichier brut(UniChemin(Chemin("m")), Fichier::kLecture, UniChaine::kCodageLatin9, true);
    EXPECT_EQ(brut.Donne(), 0xEF);

    auto lu = Lecture(QByteArray("\xEF\xBB\xBF"
                                 "abc"));
    UniChaine ligne;
    EXPECT_TRUE(lu->DonneLigne(ligne));
    EXPECT_EQ(QString(ligne), QStringLiteral("abc"));
    EXPECT_EQ(lu->DonneCodage(), UniChaine::kCodageUTF8);
}

// Gives up after 21 lines, so a reader that never answers false fails the comparison instead of
// hanging the test.
std::vector<QString> LignesTexte(Fichier& f)
{
    std::vector<QString> lignes;
    UniChaine ligne;
    while (f.DonneLigne(ligne))
    {
        lignes.push_back(QString(ligne));
        if (lignes.size() > 20)
            break;
    }
    return lignes;
}

TEST_F(FichierTest, LignesDeTexte)
{
    // CR LF, LF and CR alone each end one line, and an end of line at the very end opens no
    // further, empty line. A zero byte cuts its line: of "ab\0cd" only "ab" is returned, and the
    // next read goes on after the LF with "z".
    const struct
    {
        const char* nom;
        QByteArray octets;
        std::vector<QString> lignes;
    } kCas[] = {
        {"cr_lf_cr_lf", "a\r\nb\rc\n", {"a", "b", "c"}},
        {"ligne_vide", "a\n\nb", {"a", "", "b"}},
        {"sans_fin_de_ligne", "un\ndeux", {"un", "deux"}},
        {"cr_final", "x\r", {"x"}},
        {"utf8", "\xC3\xA9t\xC3\xA9\n", {QString::fromUtf8("\xC3\xA9t\xC3\xA9")}},
        {"octet_nul_coupe", QByteArray("ab\0cd\nz", 7), {"ab", "z"}},
        {"fichier_vide", "", {}},
    };
    for (const auto& cas : kCas)
    {
        SCOPED_TRACE(cas.nom);
        auto f = Lecture(cas.octets);
        EXPECT_EQ(LignesTexte(*f), cas.lignes);
        // Asking again after the end must stay false.
        UniChaine encore;
        EXPECT_FALSE(f->DonneLigne(encore));
    }

    // Decoded in the encoding asked for.
    EcrisFichier(Chemin("latin9"), QByteArray("\xE9\xA4\n"));
    Fichier latin9(UniChemin(Chemin("latin9")), Fichier::kLecture, UniChaine::kCodageLatin9, false);
    EXPECT_EQ(LignesTexte(latin9), std::vector<QString>{QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")});

    // The toolkit string's reader, in the toolkit's numbering of the encodings.
    Fichier n(UniChemin(Chemin("latin9")), Fichier::kLecture, vqz::ChaineN::kCodageLatin9, false);
    // The file was opened with a ChaineN value, yet DonneCodage answers with the matching
    // UniChaine one, although the two enumerations number the encodings differently.
    EXPECT_EQ(n.DonneCodage(), UniChaine::kCodageLatin9);
    vqz::ChaineN ligne;
    ASSERT_TRUE(n.DonneLigne(ligne));
    ASSERT_EQ(ligne.Longueur(), 2u);
    EXPECT_EQ(ligne[0], u'\u00E9');
    EXPECT_EQ(ligne[1], u'\u20AC');
    // A failed read is the normal end of the loop for this overload too, not an exception.
    EXPECT_FALSE(n.DonneLigne(ligne));
}

TEST_F(FichierTest, LignesDOctets)
{
    auto f = Lecture("a\r\nb\n\nfin");
    char tampon[16];
    std::vector<std::string> lignes;
    while (f->DonneLigne(tampon, sizeof tampon))
        lignes.push_back(tampon);
    // The byte reader ends lines at LF only, so the CR stays in "a\r", unlike in the text reader.
    // The last line is returned even without an end of line.
    EXPECT_EQ(lignes, (std::vector<std::string>{"a\r", "b", "", "fin"}));
    EXPECT_FALSE(f->DonneLigne(tampon, sizeof tampon));

    // A line longer than the buffer leaves the stream in error: the next call throws.
    auto longue = Lecture("abcdef\n");
    char petit[4];
    EXPECT_TRUE(longue->DonneLigne(petit, sizeof petit));
    // Three bytes and the terminating zero fill the buffer of 4.
    EXPECT_STREQ(petit, "abc");
    EXPECT_THROW(longue->DonneLigne(petit, sizeof petit), std::runtime_error);

    auto vide = Lecture("");
    EXPECT_FALSE(vide->DonneLigne(tampon, sizeof tampon));
    EXPECT_FALSE(vide->DonneLigne(nullptr, 10));
}

TEST_F(FichierTest, LecturesDuFichierEntier)
{
    const QByteArray contenu("\xEF\xBB\xBF"
                             "l1\n\xC3\xA9");
    auto f = Lecture(contenu);
    // A value that no reader returns, to show that the count is really written.
    long n = -5;
    // The array belongs to the caller, as do those of the other readers that take a count. The
    // count gives the length here; only DonneToutLeTexte is checked for a final zero.
    std::unique_ptr<char[]> tout(f->DonneToutLeFichier(&n));
    ASSERT_TRUE(tout);
    EXPECT_EQ(QByteArray(tout.get(), int(n)), contenu);

    std::unique_ptr<char[]> texte(f->DonneToutLeTexte(&n));
    EXPECT_EQ(n, contenu.size());
    EXPECT_EQ(QByteArray(texte.get()), contenu); // zero-terminated, mark included

    // The overload that returns a UniChaine decodes and leaves out the mark, while the byte form
    // above keeps it.
    EXPECT_EQ(QString(f->DonneToutLeTexte()), QString::fromUtf8("l1\n\xC3\xA9"));

    // Goes back to the true first byte, ahead of the mark. Positionne counts from there as well,
    // so 3 is the position just after it.
    f->PositionneAuDebut();
    EXPECT_EQ(f->Donne(), 0xEF);
    f->Positionne(3);
    UniChaine ligne;
    EXPECT_TRUE(f->DonneLigne(ligne));
    std::unique_ptr<char[]> reste(f->DonneToutLeResteDuTexte(&n));
    // Of the 8 bytes, 3 are the mark and 3 the first line with its LF, which leaves 2.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(QByteArray(reste.get()), QByteArray("\xC3\xA9"));
    // The rest was read from the position: nothing is left after it.
    EXPECT_EQ(f->Donne(), 0xFF);
    // 0xFF is what a failed read returns, but a file can contain that byte too; only EstALaFin
    // settles which it was.
    EXPECT_TRUE(f->EstALaFin());

    // After the end has been reached the file can be read again.
    while (!f->EstALaFin())
        f->Donne();
    std::unique_ptr<char[]> encore(f->DonneToutLeTexte(&n));
    EXPECT_EQ(n, contenu.size());

    auto utf16 = Lecture(QByteArray("\xFF\xFE"
                                    "h\0i\0",
                                    6));
    EXPECT_EQ(utf16->DonneCodage(), UniChaine::kCodageUTF16);
    EXPECT_EQ(QString(utf16->DonneToutLeTexte()), QStringLiteral("hi"));

    auto vide = Lecture("");
    std::unique_ptr<char[]> rien(vide->DonneToutLeTexte(&n));
    EXPECT_EQ(n, 0);
    // For an empty file the result is still an array, holding just the zero, so it can be used as
    // a string.
    EXPECT_EQ(rien[0], 0);
}

TEST_F(FichierTest, EcrituresDansChaqueCodage)
{
    // An e acute and a euro. The DOS page has no euro, and its row expects 0x07 there, whereas the
    // converter of vqz::ChaineN writes '?' in that case.
    const UniChaine texte(QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"));
    const struct
    {
        const char* nom;
        UniChaine::Codage codage;
        QByteArray attendu;
    } kCas[] = {
        {"utf8", UniChaine::kCodageUTF8, "\xC3\xA9\xE2\x82\xAC"},
        {"latin9", UniChaine::kCodageLatin9, "\xE9\xA4"},
        {"windows1252", UniChaine::kCodageWinLatin1, "\xE9\x80"},
        {"macroman", UniChaine::kCodageMacRoman, "\x8E\xDB"},
        {"utf16", UniChaine::kCodageUTF16, QByteArray("\xE9\x00\xAC\x20", 4)},
        {"cp850", UniChaine::kCodageDOS, "\x82\x07"},
    };
    for (const auto& cas : kCas)
    {
        SCOPED_TRACE(cas.nom);
        {
            Fichier f(UniChemin(Chemin(cas.nom)), Fichier::kEcriture, cas.codage, false);
            ASSERT_TRUE(f.EstEnBonEtat());
            f << texte;
        }
        // The inner block has destroyed the stream by now, so its pending output is in the file.
        EXPECT_EQ(Lis(cas.nom), cas.attendu);
    }

    // UTF-16 output goes on past zero bytes, up to a zero unit, with neither mark nor terminator.
    {
        Fichier f(UniChemin(Chemin("u16")), Fichier::kEcriture, UniChaine::kCodageUTF16, false);
        f << UniChaine(QStringLiteral("ab")) << UniChaine(QString::fromUtf16(u"x\0y", 3));
    }
    // Two units of "ab" and the x make 6 bytes; the y after the zero unit isn't written.
    EXPECT_EQ(Lis("u16"), QByteArray("a\0b\0x\0", 6));
}

TEST_F(FichierTest, EcrituresDeChaineNDansChaqueCodage)
{
    const vqz::ChaineN texte(u"\u00E9\u20AC", true);
    const struct
    {
        const char* nom;
        vqz::ChaineN::Codage codage;
        QByteArray attendu;
    } kCas[] = {
        {"utf8", vqz::ChaineN::kCodageUTF8, "\xC3\xA9\xE2\x82\xAC"},
        {"latin9", vqz::ChaineN::kCodageLatin9, "\xE9\xA4"},
        {"windows1252", vqz::ChaineN::kCodageWinLatin1, "\xE9\x80"},
        {"macroman", vqz::ChaineN::kCodageMacRoman, "\x8E\xDB"},
        {"utf16le", vqz::ChaineN::kCodageUTF16LE, QByteArray("\xE9\x00\xAC\x20", 4)},
        {"utf16be", vqz::ChaineN::kCodageUTF16BE, QByteArray("\x00\xE9\x20\xAC", 4)},
    };
    for (const auto& cas : kCas)
    {
        SCOPED_TRACE(cas.nom);
        {
            Fichier f(UniChemin(Chemin(cas.nom)), Fichier::kEcriture, cas.codage, false);
            ASSERT_TRUE(f.EstEnBonEtat());
            // UTF16LE and UTF16BE stay distinct in this answer, though UniChaine's numbering has a
            // single value for both.
            EXPECT_EQ(f.DonneCodageN(), cas.codage);
            // The null string adds nothing, not even a terminator, so the expected bytes are those
            // of texte alone.
            f << texte << vqz::ChaineN();
        }
        EXPECT_EQ(Lis(cas.nom), cas.attendu);
    }

    // UTF-16 output goes on past zero bytes, up to a zero unit.
    const char16_t unites[] = {u'a', u'b', 0, u'c'};
    {
        Fichier f(UniChemin(Chemin("u16le")), Fichier::kEcriture, vqz::ChaineN::kCodageUTF16LE, false);
        f << vqz::ChaineN(unites, 4, true);
    }
    // Four of the eight bytes: the zero unit ends the output, and the c behind it is left out.
    EXPECT_EQ(Lis("u16le"), QByteArray("a\0b\0", 4));
}

TEST_F(FichierTest, ModesDOuverture)
{
    EcrisFichier(Chemin("m"), "abc");
    {
        // kAjout without kEcriture opens nothing, and neither does a mode of 0. What is written to
        // such a stream is lost without an exception.
        Fichier seulAjout(UniChemin(Chemin("m")), Fichier::kAjout, UniChaine::kCodageUTF8, false);
        EXPECT_FALSE(seulAjout.EstEnBonEtat());
        seulAjout << UniChaine(QStringLiteral("perdu"));
        Fichier rien(UniChemin(Chemin("m")), 0, UniChaine::kCodageUTF8, false);
        EXPECT_FALSE(rien.EstEnBonEtat());
    }
    {
        // Reading together with writing keeps the contents and starts at the first byte; only
        // kEcriture by itself empties the file, as ecrase shows below.
        Fichier lectureEcriture(UniChemin(Chemin("m")), Fichier::kLecture | Fichier::kEcriture,
                                UniChaine::kCodageUTF8, false);
        EXPECT_TRUE(lectureEcriture.EstEnBonEtat());
        EXPECT_EQ(lectureEcriture.Donne(), 'a');
    }
    // Neither the lost write nor the opening for both has changed the file.
    EXPECT_EQ(Lis("m"), QByteArray("abc"));
    {
        Fichier ajout(UniChemin(Chemin("m")), Fichier::kEcriture | Fichier::kAjout, UniChaine::kCodageUTF8,
                      false);
        const unsigned char octets[] = {'d', 'e'};
        // The array form returns how many bytes were written. The three kinds of write follow one
        // another after the old contents: abc, de, f, gh.
        EXPECT_EQ(ajout.Mets(octets, 2), 2u);
        ajout.Mets('f');
        ajout.Ecris("gh", 2);
    }
    EXPECT_EQ(Lis("m"), QByteArray("abcdefgh"));
    {
        Fichier ecrase(UniChemin(Chemin("m")), Fichier::kEcriture, UniChaine::kCodageUTF8, false);
        ecrase.Ecris("z", 1);
        EXPECT_EQ(ecrase.DonnePosition(), 1u);
    }
    EXPECT_EQ(Lis("m"), QByteArray("z"));
}

TEST_F(FichierTest, RouvrirGardeLaSortieEnAttente)
{
    Fichier f(UniChemin(Chemin("premier")), Fichier::kEcriture, UniChaine::kCodageUTF8, false);
    f << UniChaine(QStringLiteral("en attente"));
    // Opening again without Ferme has to write out what is pending for the first file; otherwise
    // "en attente" would be lost or end up in the second.
    EXPECT_TRUE(f.Ouvre(UniChemin(Chemin("second")), Fichier::kEcriture, UniChaine::kCodageUTF8, false));
    EXPECT_EQ(Lis("premier"), QByteArray("en attente"));
    f << UniChaine(QStringLiteral("deux"));
    EcrisFichier(Chemin("trois"), "3");
    // The same holds when the stream changes from writing to reading.
    EXPECT_TRUE(f.OuvreEnLectureSeule(UniChemin(Chemin("trois"))));
    EXPECT_EQ(Lis("second"), QByteArray("deux"));
    EXPECT_EQ(f.Donne(), '3');
    f.Ferme();
    EXPECT_FALSE(f.EstEnBonEtat());
    // Closing a stream that is already closed is allowed.
    f.Ferme();
}

// Has the shape of a manipulator, taking and returning the stream, so it can be written without
// parentheses in a chain of <<.
Fichier& Crochets(Fichier& f)
{
    return f << UniChaine(QStringLiteral("[]"));
}

TEST_F(FichierTest, Manipulateurs)
{
    Fichier f(UniChemin(Chemin("manip")), Fichier::kEcriture, UniChaine::kCodageUTF8, false);
    f << UniChaine(QStringLiteral("x")) << std::endl;
    // std::endl flushes: the line is in the file while it is still open.
    EXPECT_EQ(Lis("manip"), QByteArray("x\n"));
    // std::fixed and std::setprecision change only formatting and write nothing, so just the
    // brackets are added.
    f << Crochets << std::fixed << std::setprecision(3) << std::flush;
    EXPECT_EQ(Lis("manip"), QByteArray("x\n[]"));
    EXPECT_TRUE(f.EstEnBonEtat());
}

// Paths that are no readable file: the stream is not good, every reader answers false, 0 or an
// empty text, nothing hangs and nothing large is allocated.
TEST_F(FichierTest, CheminsQuiNeSontPasDesFichiersLisibles)
{
    EcrisFichier(Chemin("fichier"), "x");
    // These fail in different ways: a missing file, a folder, a path below an ordinary file,
    // devices and an empty path. /dev/zero never ends, so reading it whole would not finish, and
    // /dev/null must not pass for an empty file.
    const QString kChemins[] = {Chemin("absent"),
                                dossier.path(),
                                Chemin("fichier/dessous"),
                                QStringLiteral("/dev/zero"),
                                QStringLiteral("/dev/null"),
                                QString()};
    for (const QString& chemin : kChemins)
    {
        SCOPED_TRACE(chemin.toStdString());
        Fichier f;
        EXPECT_FALSE(f.OuvreEnLectureSeule(UniChemin(chemin)));
        // -1 sets "no file" apart from an empty one, whose size is 0.
        EXPECT_EQ(f.DonneTailleFichier(), -1);
        UniChaine ligne;
        EXPECT_FALSE(f.DonneLigne(ligne));
        // A stream in error that is not at the end of a file: the byte-line reader says so.
        char tampon[8];
        EXPECT_THROW(f.DonneLigne(tampon, sizeof tampon), std::runtime_error);
        unsigned char octets[8];
        EXPECT_EQ(f.Donne(sizeof octets, octets), 0u);
        EXPECT_EQ(f.DonneLePlus(sizeof octets, octets), 0u);
        long n = -1;
        std::unique_ptr<char[]> texte(f.DonneToutLeTexte(&n));
        EXPECT_EQ(n, 0);
        EXPECT_EQ(QString(f.DonneToutLeTexte()), QString());
        // Rewinding brings a file that was read to its end back to use, but it can't make a failed
        // opening good.
        f.PositionneAuDebut();
        EXPECT_FALSE(f.EstEnBonEtat());
    }

    // A folder cannot be written as a file either.
    Fichier dossierEcrit(UniChemin(dossier.path()), Fichier::kEcriture, UniChaine::kCodageUTF8, false);
    EXPECT_FALSE(dossierEcrit.EstEnBonEtat());
    // Writing after the failure must neither throw nor crash.
    dossierEcrit << UniChaine(QStringLiteral("rien"));
}

TEST_F(FichierTest, SansFichierOuvert)
{
    Fichier f;
    EXPECT_FALSE(f.EstEnBonEtat());
    // Without a file the stream says it is at its end, so a loop that asks EstALaFin before each
    // read stops at once.
    EXPECT_TRUE(f.EstALaFin());
    EXPECT_EQ(f.DonnePosition(), 0u);
    EXPECT_EQ(f.Donne(), 0xFF);
    f.RetireDonne();
    f.Mets('a');
    const unsigned char octets[] = {'a'};
    EXPECT_EQ(f.Mets(octets, 1), 0u);
    f.Ecris("a", 1);
    f << UniChaine(QStringLiteral("a")) << std::endl;
    long n = 7;
    // Without a file this reader returns null, so the pointer has to be tested before use.
    EXPECT_EQ(f.DonneToutLeFichier(&n), nullptr);
    // The count goes from 7 to 0: it is set even when there is nothing to read.
    std::unique_ptr<char[]> texte(f.DonneToutLeResteDuTexte(&n));
    EXPECT_EQ(n, 0);
}

// The generic readers ask EstALaFin before each byte: a file says it is at its end as soon as its
// last byte is read, so that they stop there instead of taking the 0xFF of a failed read.
TEST_F(FichierTest, FinDuFichierAvantUneLectureEchouee)
{
    auto f = Lecture("ab");
    EXPECT_FALSE(f->EstALaFin());
    EXPECT_EQ(f->Donne(), 'a');
    EXPECT_FALSE(f->EstALaFin());
    EXPECT_EQ(f->Donne(), 'b');
    // True before any read has failed. A loop that tests first therefore takes exactly two bytes
    // from "ab".
    EXPECT_TRUE(f->EstALaFin());
    // Moving back also clears the end state.
    f->PositionneAuDebut();
    EXPECT_FALSE(f->EstALaFin());
    EXPECT_EQ(f->Donne(), 'a');

    // A toolkit string read from a file that ends before its zero byte.
    auto sansZero = Lecture("abc");
    vqz::ChaineN lu;
    // The file stream ends in the same exception as a memory buffer that lacks the terminator.
    EXPECT_THROW(lu.Lis(*sansZero), vqz::exceptions::OperationInvalide);
    auto avecZero = Lecture(QByteArray("abc\0", 4));
    lu.Lis(*avecZero);
    EXPECT_EQ(lu, vqz::ChaineN(u"abc", true));

    // A writing stream is not at an end it could not read.
    Fichier ecrit(UniChemin(Chemin("ecrit")), Fichier::kEcriture, UniChaine::kCodageUTF8, false);
    ecrit.Ecris("x", 1);
    // The answer isn't looked at: what counts is that asking leaves a stream opened for writing
    // only in a good state.
    ecrit.EstALaFin();
    EXPECT_TRUE(ecrit.EstEnBonEtat());
}

TEST_F(FichierTest, DonneLePlusNePasseJamaisLaTailleMesuree)
{
    auto f = Lecture("abcdef");
    unsigned char octets[16] = {};
    f->Positionne(4);
    // Sixteen bytes are asked for, but from position 4 of 6 only two remain, and the count
    // returned says so.
    EXPECT_EQ(f->DonneLePlus(sizeof octets, octets), 2u);
    EXPECT_EQ(octets[0], 'e');
    EXPECT_EQ(f->DonneLePlus(sizeof octets, octets), 0u);
    f->PositionneAuDebut();
    EXPECT_EQ(f->DonneLePlus(3, octets), 3u);
    // Follows on from the three bytes just read: of the 100 asked for, the last three arrive,
    // starting with 'd'.
    EXPECT_EQ(f->Donne(100, octets), 3u);
    EXPECT_EQ(octets[0], 'd');
}

TEST_F(FichierTest, TamponMemoireDepuisUnChemin)
{
    const QByteArray contenu("\xEF\xBB\xBF"
                             "deux\nlignes",
                             14);
    EcrisFichier(Chemin("tampon"), contenu);
    vqz::TamponMemoire t{UniChemin(Chemin("tampon"))};
    EXPECT_EQ(t.Taille(), std::uint64_t(contenu.size()));
    // The memory buffer takes the bytes as they are: the mark is kept, 3 + 11 = 14 bytes in all,
    // where a Fichier would have skipped it on opening.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t.PreteDonneesBrutes()), int(t.Taille())), contenu);
    EXPECT_EQ(t.DonnePosition(), 0u);
    // After loading, the position is at the start, so it has to move before the "!" can go behind
    // the contents.
    t.PositionneALaFin();
    t << "!";
    EXPECT_EQ(QByteArray(t.PreteOctets()), contenu + "!");

    // A path that can't be read gives an empty buffer instead of an exception, and it can be
    // written to like any other. A caller who must tell this from an empty file has to check the
    // path itself.
    for (const QString& chemin : {Chemin("absent"), dossier.path(), QString()})
    {
        SCOPED_TRACE(chemin.toStdString());
        vqz::TamponMemoire vide{UniChemin(chemin)};
        EXPECT_EQ(vide.Taille(), 0u);
        EXPECT_TRUE(vide.EstALaFin());
        vide.Mets('x');
        EXPECT_STREQ(vide.PreteOctets(), "x");
    }

    EcrisFichier(Chemin("vide"), QByteArray());
    vqz::TamponMemoire vide{UniChemin(Chemin("vide"))};
    EXPECT_EQ(vide.Taille(), 0u);
    // The number is written as decimal text, and the buffer grows from a size of 0.
    vide << 12;
    EXPECT_STREQ(vide.PreteOctets(), "12");
}

} // namespace
