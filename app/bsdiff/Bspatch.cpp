// The BSDIFF40 patcher, members of the apply worker.

#include "app/application/ApplicateurMiseAJourThreadTraitement.h"
#include "app/bsdiff/Bsdiff_p.h"

#include <bzlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

static_assert(sizeof(off_t) == 8, "64-bit file offsets are needed");

namespace
{

using RoutinesBsdiff::detail::Octets;

// One of the three readers of the patch: its own handle and a bzip2 stream on it.
class LecteurBloc
{
public:
    LecteurBloc() = default;
    LecteurBloc(const LecteurBloc&) = delete;
    LecteurBloc& operator=(const LecteurBloc&) = delete;
    ~LecteurBloc()
    {
        if (bz)
        {
            int erreur;
            BZ2_bzReadClose(&erreur, bz);
        }
        if (fichier)
            std::fclose(fichier);
    }

    // 0, or the first of the three codes of this block: open, seek, bzip2 reader.
    int Ouvre(const char* chemin, int64_t decalage, int codeOuverture)
    {
        fichier = std::fopen(chemin, "rbe");
        if (!fichier)
            return codeOuverture;
        if (decalage < 0 || fseeko(fichier, static_cast<off_t>(decalage), SEEK_SET) != 0)
            return codeOuverture + 1;
        int erreur = BZ_OK;
        bz = BZ2_bzReadOpen(&erreur, fichier, 0, 0, nullptr, 0);
        if (erreur != BZ_OK)
        {
            bz = nullptr;
            return codeOuverture + 2;
        }
        return 0;
    }

    // Exactly n bytes, or false (fewer bytes, or a status other than success or end of stream).
    bool Lis(unsigned char* destination, int64_t n)
    {
        while (n > 0)
        {
            const int morceau = static_cast<int>(std::min<int64_t>(n, int64_t(1) << 30));
            int erreur = BZ_OK;
            const int lu = BZ2_bzRead(&erreur, bz, destination, morceau);
            if ((erreur != BZ_OK && erreur != BZ_STREAM_END) || lu != morceau)
                return false;
            destination += morceau;
            n -= morceau;
        }
        return true;
    }

    // Closes the stream (its status does not matter any more) and the handle.
    bool Ferme()
    {
        if (bz)
        {
            int erreur;
            BZ2_bzReadClose(&erreur, bz);
            bz = nullptr;
        }
        FILE* f = fichier;
        fichier = nullptr;
        return std::fclose(f) == 0;
    }

private:
    FILE* fichier = nullptr;
    BZFILE* bz = nullptr;
};

// floor(position x 50 / taille) for 0 <= position < taille, without overflow.
int64_t Cinquantieme(int64_t position, int64_t taille)
{
    if (position <= INT64_MAX / 50)
        return position * 50 / taille;
    uint64_t q = 0, r = 0;
    const uint64_t p = static_cast<uint64_t>(position), t = static_cast<uint64_t>(taille);
    for (int k = 0; k < 50; ++k) // r + p < 2 t < 2^64
    {
        r += p;
        if (r >= t)
        {
            r -= t;
            ++q;
        }
    }
    return static_cast<int64_t>(q);
}

bool EcrisTout(int fd, const unsigned char* donnees, int64_t n)
{
    while (n > 0)
    {
        const size_t morceau = static_cast<size_t>(std::min<int64_t>(n, int64_t(1) << 30));
        const ssize_t ecrit = ::write(fd, donnees, morceau);
        if (ecrit < 0 && errno == EINTR)
            continue;
        if (ecrit <= 0)
            return false;
        donnees += ecrit;
        n -= ecrit;
    }
    return true;
}

} // namespace

int64_t ApplicateurMiseAJourThreadTraitement::offtin(unsigned char* buf)
{
    uint64_t m = buf[7] & 0x7F;
    for (int i = 6; i >= 0; --i)
        m = (m << 8) | buf[i];
    const int64_t valeur = static_cast<int64_t>(m);
    return (buf[7] & 0x80) ? -valeur : valeur;
}

int ApplicateurMiseAJourThreadTraitement::bspatch_main(int argc, char** argv)
{
    if (argc != 4)
        return 1;
    const char* const cheminAncien = argv[1];
    const char* const cheminNouveau = argv[2];
    const char* const cheminPatch = argv[3];

    // Header: magic, control length X, diff length Y, new size.
    int64_t lgControle, lgDiff, tailleNouveau;
    {
        FILE* f = std::fopen(cheminPatch, "rbe");
        if (!f)
            return 2;
        unsigned char entete[32];
        if (std::fread(entete, 1, 32, f) < 32)
        {
            const bool fin = std::feof(f);
            std::fclose(f);
            return fin ? 3 : 4;
        }
        if (std::memcmp(entete, "BSDIFF40", 8) != 0)
        {
            std::fclose(f);
            return 5;
        }
        lgControle = offtin(entete + 8);
        lgDiff = offtin(entete + 16);
        tailleNouveau = offtin(entete + 24);
        if (lgControle < 0 || lgDiff < 0 || tailleNouveau < 0)
        {
            std::fclose(f);
            return 6;
        }
        if (std::fclose(f) != 0)
            return 7;
    }

    // The three blocks are read at once, each through its own handle. Offsets past the end of
    // the signed 64-bit range cannot be reached: those seeks fail.
    LecteurBloc controle, diff, extra;
    if (const int r = controle.Ouvre(cheminPatch, 32, 8))
        return r;
    const int64_t debutDiff = lgControle <= INT64_MAX - 32 ? 32 + lgControle : -1;
    if (const int r = diff.Ouvre(cheminPatch, debutDiff, 11))
        return r;
    const int64_t debutExtra = debutDiff >= 0 && lgDiff <= INT64_MAX - debutDiff ? debutDiff + lgDiff : -1;
    if (const int r = extra.Ouvre(cheminPatch, debutExtra, 14))
        return r;

    Octets ancien;
    int64_t tailleAncien = 0;
    if (std::strcmp(cheminAncien, "/dev/null") != 0 &&
        !RoutinesBsdiff::detail::LisFichierEntier(cheminAncien, ancien, tailleAncien))
        return 17;

    Octets nouveau = RoutinesBsdiff::detail::Reserve(tailleNouveau);
    if (!nouveau)
        return 18;

    int64_t posNouveau = 0, posAncien = 0;
    int64_t etapePrecedente = -1;
    // A genuine patch has at most one triple per byte of the new file; a control stream of
    // triples that add nothing would otherwise keep the loop busy with frozen progress.
    int64_t triplesLus = 0;
    const int64_t triplesPermis = tailleNouveau < INT64_MAX ? tailleNouveau + 1 : INT64_MAX;
    while (posNouveau < tailleNouveau)
    {
        if (annulationDemandee.load())
            return 0;
        if (++triplesLus > triplesPermis)
            return 19;

        const int64_t etape = tailleNouveau > 10000 ? Cinquantieme(posNouveau, tailleNouveau) : 0;
        if (etape != etapePrecedente)
            emit SignalEnvoieProgression(static_cast<int>(posNouveau),
                                         static_cast<int>(posNouveau + tailleTraitee));

        int64_t triple[3];
        for (int64_t& nombre : triple)
        {
            unsigned char octets[8];
            if (!controle.Lis(octets, 8))
                return 19;
            nombre = offtin(octets);
        }
        const int64_t nDiff = triple[0], nExtra = triple[1], ajustement = triple[2];

        // Diff bytes: added to the old bytes at the same distance from the old position,
        // where those exist.
        if (nDiff < 0 || nDiff > tailleNouveau - posNouveau)
            return 20;
        if (posAncien > INT64_MAX - nDiff)
            return 20;
        unsigned char* const cible = nouveau.get() + posNouveau;
        if (!diff.Lis(cible, nDiff))
            return 21;
        // Part of [posAncien, posAncien + nDiff) inside [0, tailleAncien), found without overflow.
        int64_t saut = nDiff, debutAncien = 0;
        if (posAncien >= 0)
        {
            saut = 0;
            debutAncien = posAncien;
        }
        else if (posAncien >= -nDiff)
            saut = -posAncien;
        if (saut < nDiff && debutAncien < tailleAncien)
        {
            const int64_t nAncien = std::min(nDiff - saut, tailleAncien - debutAncien);
            const unsigned char* const source = ancien.get() + debutAncien;
            unsigned char* const dest = cible + saut;
            for (int64_t i = 0; i < nAncien; ++i)
                dest[i] = static_cast<unsigned char>(dest[i] + source[i]);
        }
        posNouveau += nDiff;
        posAncien += nDiff;

        if (nExtra < 0 || nExtra > tailleNouveau - posNouveau)
            return 22;
        if ((ajustement > 0 && posAncien > INT64_MAX - ajustement) ||
            (ajustement < 0 && posAncien < INT64_MIN - ajustement))
            return 22;
        if (!extra.Lis(nouveau.get() + posNouveau, nExtra))
            return 23;
        posNouveau += nExtra;
        posAncien += ajustement;

        etapePrecedente = etape;
    }

    const bool fermeControle = controle.Ferme();
    const bool fermeDiff = diff.Ferme();
    const bool fermeExtra = extra.Ferme();
    if (!fermeControle || !fermeDiff || !fermeExtra)
        return 24;
    ancien.reset();

    const int fd = ::open(cheminNouveau, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return 25;
    const bool ecrit = EcrisTout(fd, nouveau.get(), tailleNouveau);
    if (::close(fd) != 0 || !ecrit)
        return 25;
    return 0;
}
