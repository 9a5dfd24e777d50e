/*
 * Gives the patch tests their files, their in-process runs of the differ and patcher, and a
 * second, independent way to write and read patches. Differe and Applique build a C-style argument
 * list and call the programs' main routines directly. ConstruisPatch and Decoupe mirror each other
 * around a 32-byte header and three bzip2 streams, sharing the number format of the code under
 * test but calling bzlib themselves. The data makers draw only from the generator they are given,
 * so a fixed seed gives the same files again, which the tests that compare patch checksums rely
 * on.
 */
#include "tests/outil/bsdiff/OutilsTestBsdiff.h"

#include "tests/outil/DonneesEssai.h"

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/bsdiff/RoutinesBsdiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <bzlib.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The patcher must answer 18 when the new file cannot be reserved; under the sanitizer that needs
// malloc to return null instead of stopping the process.
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    // The sanitizer runtime calls this function at startup to get its default options.
    return "allocator_may_return_null=1";
}
#endif

namespace TestBsdiff
{

void Ecris(const QString& chemin, const QByteArray& contenu)
{
    // A fresh file rather than a truncated one: ext4 flushes a truncated and rewritten file on close.
    QFile::remove(chemin);
    QFile f(chemin);
    // A fatal assertion leaves only this helper: after a failed open or write the calling test
    // still goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    ASSERT_EQ(f.write(contenu), contenu.size());
}

bool Existe(const QString& chemin)
{
    return QFileInfo::exists(chemin);
}

namespace
{
// Owns the strings and the pointer array that a main routine expects. The pointers lead into the
// strings of this very object, so it has to stay where it was built and its strings must not be
// replaced while argv is in use.
struct Arguments
{
    explicit Arguments(std::vector<std::string> textes) : textes(std::move(textes))
    {
        // The member is filled by now and the parameter of the same name has been moved from,
        // hence the explicit this. The closing null pointer follows the argv convention and is not
        // counted by argc.
        for (std::string& t : this->textes)
            pointeurs.push_back(&t[0]);
        pointeurs.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(textes.size()); }
    char** argv() { return pointeurs.data(); }
    std::vector<std::string> textes;
    std::vector<char*> pointeurs;
};
} // namespace

void Differe(const QString& ancien, const QString& nouveau, const QString& patch)
{
    Arguments a({"bsdiff", ancien.toStdString(), nouveau.toStdString(), patch.toStdString()});
    ASSERT_EQ(RoutinesBsdiff::bsdiff_main(a.argc(), a.argv()), 0);
}

int Applique(ApplicateurMiseAJourThreadTraitement& travailleur, const QString& ancien, const QString& nouveau,
             const QString& patch)
{
    Arguments a({"bspatch", ancien.toStdString(), nouveau.toStdString(), patch.toStdString()});
    // The patcher's code is handed back unchecked, so that tests can expect failures. State kept
    // in the worker, such as a cancel request, carries over to the next call with the same worker.
    return travailleur.bspatch_main(a.argc(), a.argv());
}

int Applique(const QString& ancien, const QString& nouveau, const QString& patch)
{
    ApplicateurMiseAJourThreadTraitement travailleur(nullptr, nullptr);
    return Applique(travailleur, ancien, nouveau, patch);
}

QByteArray Nombre(int64_t valeur)
{
    unsigned char octets[8];
    RoutinesBsdiff::offtout(valeur, octets);
    // The length is given explicitly because the bytes may contain zeros, at which a C-string
    // constructor would stop.
    return QByteArray(reinterpret_cast<const char*>(octets), 8);
}

bool Decompresse(const QByteArray& flux, QByteArray& sortie)
{
    sortie.clear();
    bz_stream s = {};
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK)
        return false;
    s.next_in = const_cast<char*>(flux.constData());
    s.avail_in = static_cast<unsigned>(flux.size());
    char tampon[65536];
    int r;
    // Goes on while input remains or the buffer came back full, since more output may then be
    // waiting. A cut stream ends the loop with BZ_OK, no input and room left, so it is not taken
    // for a complete one.
    do
    {
        s.next_out = tampon;
        s.avail_out = sizeof tampon;
        r = BZ2_bzDecompress(&s);
        sortie.append(tampon, static_cast<int>(sizeof tampon - s.avail_out));
    } while (r == BZ_OK && (s.avail_in > 0 || s.avail_out == 0));
    // Bytes left after the end of the stream count as a failure too. On failure, sortie keeps
    // whatever was decoded before it.
    const bool fini = r == BZ_STREAM_END && s.avail_in == 0;
    BZ2_bzDecompressEnd(&s);
    return fini;
}

QByteArray Compresse(const QByteArray& donnees)
{
    // bzip2 can enlarge data that does not compress, so the buffer has a margin: 1000 bytes get
    // 1710, and empty input still gets 700. lg goes in as this capacity and comes back as the real
    // length.
    QByteArray sortie(donnees.size() + donnees.size() / 100 + 700, '\0');
    unsigned lg = static_cast<unsigned>(sortie.size());
    const int r = BZ2_bzBuffToBuffCompress(sortie.data(), &lg, const_cast<char*>(donnees.constData()),
                                           static_cast<unsigned>(donnees.size()), 1, 0, 0);
    EXPECT_EQ(r, BZ_OK);
    sortie.resize(static_cast<int>(lg));
    return sortie;
}

QByteArray ConstruisPatch(const std::vector<Triple>& triples, const QByteArray& diff, const QByteArray& extra,
                          int64_t tailleNouveau)
{
    // Each triple takes 24 bytes in the control block. Nothing checks that the triples agree with
    // diff, extra or tailleNouveau, so a test can also build a patch that contradicts itself.
    QByteArray controle;
    for (const Triple& t : triples)
        controle += Nombre(t.diff) + Nombre(t.extra) + Nombre(t.ajustement);
    const QByteArray c = Compresse(controle), d = Compresse(diff), e = Compresse(extra);
    return QByteArray("BSDIFF40") + Nombre(c.size()) + Nombre(d.size()) + Nombre(tailleNouveau) + c + d + e;
}

Decoupage Decoupe(const QByteArray& patch)
{
    // valide stays false on each early return, while the fields read so far keep their values.
    Decoupage r;
    if (patch.size() < 32 || !patch.startsWith("BSDIFF40"))
        return r;
    auto nombre = [](const char* p)
    {
        return ApplicateurMiseAJourThreadTraitement::offtin(
            reinterpret_cast<unsigned char*>(const_cast<char*>(p)));
    };
    r.lgControle = nombre(patch.constData() + 8);
    r.lgDiff = nombre(patch.constData() + 16);
    r.tailleNouveau = nombre(patch.constData() + 24);
    // Subtracting from the known size, instead of adding the two lengths, cannot overflow on huge
    // header values. In a patch of 132 bytes, a control block of 60 leaves at most 40 for the
    // diff. These bounds also make the casts to int below lossless.
    if (r.lgControle < 0 || r.lgDiff < 0 || r.lgControle > patch.size() - 32 ||
        r.lgDiff > patch.size() - 32 - r.lgControle)
        return r;
    QByteArray controle;
    const int x = static_cast<int>(r.lgControle), y = static_cast<int>(r.lgDiff);
    // The extra block has no length in the header: it is whatever follows the diff and must be
    // exactly one stream. An empty control block is accepted and gives no triples.
    if (!Decompresse(patch.mid(32, x), controle) || !Decompresse(patch.mid(32 + x, y), r.diff) ||
        !Decompresse(patch.mid(32 + x + y), r.extra) || controle.size() % 24 != 0)
        return r;
    for (int i = 0; i < controle.size(); i += 24)
        r.triples.push_back({nombre(controle.constData() + i), nombre(controle.constData() + i + 8),
                             nombre(controle.constData() + i + 16)});
    r.valide = true;
    return r;
}

QString DossierProfond(const QString& base)
{
    QString chemin = base;
    // Four levels of 101 characters, slash included, add 404 to the base, while each name stays
    // short enough for usual file systems.
    for (int i = 0; i < 4; ++i)
        chemin += "/" + QString(100, QChar('a' + i));
    EXPECT_TRUE(QDir().mkpath(chemin));
    return chemin;
}

QByteArray DonneesExecutable(std::mt19937_64& alea, int64_t taille)
{
    const std::vector<unsigned char> d = DonneesEssai::Executable(alea, static_cast<size_t>(taille));
    return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<int>(d.size()));
}

QByteArray Modifie(std::mt19937_64& alea, const QByteArray& ancien, int nbEdits, int nbInsertions)
{
    // The order and number of draws from alea are part of the result: changing them changes the
    // files behind the expected checksums of the suffix sort tests.
    QByteArray d = ancien;
    for (int i = 0; i < nbEdits && !d.isEmpty(); ++i)
    {
        const int p = static_cast<int>(alea() % static_cast<uint64_t>(d.size()));
        const int n = 1 + static_cast<int>(alea() % 4);
        // Adding 1 to 200 modulo 256 never gives the same byte back, so the step really changes
        // it. The run of 1 to 4 bytes is cut at the end of the data.
        for (int k = p; k < p + n && k < d.size(); ++k)
            d[k] = static_cast<char>(d[k] + 1 + static_cast<int>(alea() % 200));
    }
    for (int i = 0; i < nbInsertions; ++i)
    {
        const int p = d.isEmpty() ? 0 : static_cast<int>(alea() % static_cast<uint64_t>(d.size()));
        // The inserted block has its own generator, seeded by one draw, so the later draws from
        // alea do not depend on how many the content uses up. Its requested size is 1000 to 4999.
        std::mt19937_64 autre(alea());
        d.insert(p, DonneesExecutable(autre, 1000 + static_cast<int64_t>(alea() % 4000)));
    }
    return d;
}

} // namespace TestBsdiff
