#include "app/bsdiff/RoutinesBsdiff.h"
#include "app/bsdiff/Bsdiff_p.h"

#include <bzlib.h>
#include <divsufsort.h>
#include <divsufsort64.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(sizeof(off_t) == 8, "64-bit file offsets are needed");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the prefix comparison reads words little-endian");

namespace RoutinesBsdiff
{
namespace detail
{

Octets Reserve(int64_t n)
{
    // Offsets into the buffer must stay within ptrdiff_t (half the address space on 32 bits).
    if (n < 0 || static_cast<uint64_t>(n) >= static_cast<uint64_t>(PTRDIFF_MAX))
    {
        errno = ENOMEM;
        return Octets();
    }
    return Octets(static_cast<unsigned char*>(std::malloc(static_cast<size_t>(n) + 1)));
}

bool LisFichierEntier(const char* chemin, Octets& donnees, int64_t& taille)
{
    const int fd = ::open(chemin, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto echec = [fd](int erreur)
    {
        ::close(fd);
        errno = erreur;
        return false;
    };
    struct stat etat;
    if (::fstat(fd, &etat) != 0)
        return echec(errno);
    if (S_ISDIR(etat.st_mode))
        return echec(EISDIR);
    const off_t fin = ::lseek(fd, 0, SEEK_END);
    if (fin < 0)
        return echec(errno);
    Octets tampon = Reserve(fin);
    if (!tampon)
        return echec(ENOMEM);
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return echec(errno);
    // read() hands over at most about 2 GiB per call, and may be interrupted.
    int64_t lu = 0;
    while (lu < fin)
    {
        const size_t morceau = static_cast<size_t>(std::min<int64_t>(fin - lu, int64_t(1) << 30));
        const ssize_t n = ::read(fd, tampon.get() + lu, morceau);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return echec(errno);
        if (n == 0)
            return echec(EIO); // the file shrank while it was read
        lu += n;
    }
    if (::close(fd) != 0)
        return false;
    donnees = std::move(tampon);
    taille = fin;
    return true;
}

} // namespace detail

using detail::Octets;

namespace
{

// A failure of the differ: its line without the program name. Thrown inside, caught by Differe.
struct Echec
{
    std::string message;
};

[[noreturn]] void Echoue(bool avecErreurSysteme, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

[[noreturn]] void Echoue(bool avecErreurSysteme, const char* format, ...)
{
    const int erreur = errno;
    std::string ligne;
    if (format)
    {
        va_list args;
        va_start(args, format);
        va_list copie;
        va_copy(copie, args);
        const int n = std::vsnprintf(nullptr, 0, format, copie);
        va_end(copie);
        if (n > 0)
        {
            std::string message(static_cast<size_t>(n) + 1, '\0');
            std::vsnprintf(&message[0], message.size(), format, args);
            message.resize(static_cast<size_t>(n));
            ligne += message;
        }
        va_end(args);
        if (avecErreurSysteme)
            ligne += ": ";
    }
    if (avecErreurSysteme)
    {
        char tampon[256];
        ligne += strerror_r(erreur, tampon, sizeof tampon);
    }
    throw Echec{std::move(ligne)};
}

// One line written in one piece, then _exit, so that no other thread runs the static
// destructors under a running generation.
[[noreturn]] void TermineProcessus(const std::string& message)
{
    std::string ligne = program_invocation_short_name;
    ligne += ": ";
    ligne += message;
    ligne += '\n';
    const char* p = ligne.data();
    size_t reste = ligne.size();
    while (reste > 0)
    {
        const ssize_t n = ::write(STDERR_FILENO, p, reste);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        reste -= static_cast<size_t>(n);
    }
    ::_exit(1);
}

// ---- Suffix sort -------------------------------------------------------------------------------

inline int64_t Cle(const int64_t* I, const int64_t* V, int64_t k, int64_t h)
{
    return V[I[k] + h];
}

// Seals I[debut, debut + n) as one group: its number is its last index; a single entry is sorted.
inline void FermeGroupe(int64_t* I, int64_t* V, int64_t debut, int64_t n)
{
    const int64_t numero = debut + n - 1;
    for (int64_t k = debut; k < debut + n; ++k)
        V[I[k]] = numero;
    if (n == 1)
        I[debut] = -1;
}

// Small groups: pick out the entries of the smallest key, again and again. The keys are read
// once, before any group number of the range changes: each read is a cache miss.
void TriParSelection(int64_t* I, int64_t* V, int64_t debut, int64_t n, int64_t h)
{
    int64_t cles[16];
    for (int64_t k = 0; k < n; ++k)
        cles[k] = Cle(I, V, debut + k, h);
    int64_t* const a = I + debut;
    for (int64_t k = 0; k < n;)
    {
        int64_t nb = 1;
        for (int64_t j = k + 1; j < n; ++j)
        {
            if (cles[j] < cles[k])
            {
                std::swap(cles[k], cles[j]);
                std::swap(a[k], a[j]);
                nb = 1;
            }
            else if (cles[j] == cles[k])
            {
                std::swap(cles[k + nb], cles[j]);
                std::swap(a[k + nb], a[j]);
                ++nb;
            }
        }
        FermeGroupe(I, V, debut + k, nb);
        k += nb;
    }
}

// Guaranteed O(n log n) path for a range on which the partitions keep coming out lopsided.
// Nothing in V changes while the range is sorted, so the keys are a fixed order. All entries of
// the range share one group number g; the keys equal to g point into groups that are being
// refined, so that run is delimited before any group number of the range changes.
void TriDeSecours(int64_t* I, int64_t* V, int64_t debut, int64_t n, int64_t h)
{
    int64_t* const a = I + debut;
    std::sort(a, a + n, [V, h](int64_t x, int64_t y) { return V[x + h] < V[y + h]; });
    const int64_t g = V[a[0]];
    int64_t debutG = n, finG = n;
    for (int64_t k = 0; k < n; ++k)
    {
        if (V[a[k] + h] == g)
        {
            debutG = k;
            finG = k + 1;
            while (finG < n && V[a[finG] + h] == g)
                ++finG;
            break;
        }
    }
    for (int64_t k = 0; k < n;)
    {
        int64_t j;
        if (k == debutG)
            j = finG;
        else
        {
            const int64_t c = V[a[k] + h];
            j = k + 1;
            while (j < n && j != debutG && V[a[j] + h] == c)
                ++j;
        }
        FermeGroupe(I, V, debut + k, j - k);
        k = j;
    }
}

int Log2(int64_t n)
{
    int l = 0;
    while (n > 1)
    {
        n >>= 1;
        ++l;
    }
    return l;
}

} // namespace

void split(int64_t* I, int64_t* V, int64_t debut, int64_t longueur, int64_t h)
{
    // Three-way partitions around the key of the middle entry. A group number is the last index
    // of its group, so the parts must be sealed from left to right: the smaller keys, then the
    // equal ones as one group, then the larger keys. Pending parts wait on a small stack of our
    // own instead of the call stack; a part that is still being partitioned after as many rounds
    // as an even split would need twice over is sorted outright, which bounds both the time and
    // the stack.
    struct Tache
    {
        int64_t debut;
        int64_t longueur;
        int budget; // partition rounds left; -1: seal the range as one group
    };
    Tache pile[4 * 64 + 8];
    int hauteur = 0;
    pile[hauteur++] = {debut, longueur, 2 * Log2(longueur) + 4};
    while (hauteur > 0)
    {
        const Tache t = pile[--hauteur];
        if (t.budget < 0)
        {
            FermeGroupe(I, V, t.debut, t.longueur);
            continue;
        }
        if (t.longueur < 16)
        {
            TriParSelection(I, V, t.debut, t.longueur, h);
            continue;
        }
        if (t.budget == 0)
        {
            TriDeSecours(I, V, t.debut, t.longueur, h);
            continue;
        }
        const int64_t pivot = Cle(I, V, t.debut + t.longueur / 2, h);
        int64_t inf = t.debut, i = t.debut, sup = t.debut + t.longueur;
        while (i < sup)
        {
            const int64_t c = Cle(I, V, i, h);
            if (c < pivot)
                std::swap(I[inf++], I[i++]);
            else if (c > pivot)
                std::swap(I[i], I[--sup]);
            else
                ++i;
        }
        // Two entries stay behind per round along one path of at most 2 log2(n) + 4 rounds.
        if (sup < t.debut + t.longueur)
            pile[hauteur++] = {sup, t.debut + t.longueur - sup, t.budget - 1};
        pile[hauteur++] = {inf, sup - inf, -1};
        if (inf > t.debut)
            pile[hauteur++] = {t.debut, inf - t.debut, t.budget - 1};
    }
}

void qsufsort(int64_t* I, int64_t* V, const unsigned char* old, int64_t oldsize)
{
    int64_t compte[256] = {};
    for (int64_t i = 0; i < oldsize; ++i)
        ++compte[old[i]];
    // Bucket of byte c: indices [premier[c], premier[c] + compte[c]); index 0 is the empty suffix.
    int64_t premier[256];
    int64_t place[256];
    int64_t s = 1;
    for (int c = 0; c < 256; ++c)
    {
        premier[c] = s;
        place[c] = s;
        s += compte[c];
    }
    for (int64_t i = 0; i < oldsize; ++i)
    {
        const unsigned char c = old[i];
        I[place[c]++] = i;
        V[i] = premier[c] + compte[c] - 1;
    }
    I[0] = oldsize;
    V[oldsize] = 0;
    for (int c = 0; c < 256; ++c)
        if (compte[c] == 1)
            I[premier[c]] = -1;
    I[0] = -1;

    // A negative entry starts a run of that many sorted entries.
    for (int64_t h = 1; I[0] != -(oldsize + 1); h += h)
    {
        int64_t trie = 0;
        int64_t i = 0;
        while (i < oldsize + 1)
        {
            if (I[i] < 0)
            {
                trie -= I[i];
                i -= I[i];
            }
            else
            {
                if (trie)
                    I[i - trie] = -trie;
                const int64_t n = V[I[i]] + 1 - i;
                split(I, V, i, n, h);
                i += n;
                trie = 0;
            }
        }
        if (trie)
            I[i - trie] = -trie;
    }
    for (int64_t i = 0; i < oldsize + 1; ++i)
        I[V[i]] = i;
}

void offtout(int64_t x, unsigned char* buf)
{
    uint64_t m = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    for (int i = 0; i < 8; ++i)
    {
        buf[i] = static_cast<unsigned char>(m & 0xFF);
        m >>= 8;
    }
    buf[7] &= 0x7F; // INT64_MIN has no sign-magnitude form; the differ never writes it
    if (x < 0)
        buf[7] |= 0x80;
}

namespace
{

// ---- Scan --------------------------------------------------------------------------------------

// Long periodic stretches, [debut, fin) with d[j] == d[j - p] inside, for the periods p from 1
// to kPeriodeMax. Two such stretches of one period that begin with the same p bytes match up to
// the nearer end: a comparison jumps there instead of walking it (runs of one byte, UTF-16
// padding, filler patterns).
class Plages
{
public:
    static constexpr int64_t kLongueurMin = 256;
    static constexpr int kPeriodeMax = 8;

    Plages(const unsigned char* d, int64_t n)
    {
        for (int p = 1; p <= kPeriodeMax; ++p)
        {
            for (int64_t i = 0; i + p < n;)
            {
                if (d[i] != d[i + p])
                {
                    ++i;
                    continue;
                }
                int64_t j = i + 1;
                while (j + p < n && d[j] == d[j + p])
                    ++j;
                if (j + p - i >= kLongueurMin)
                    plages[p - 1].push_back({i, j + p});
                i = j + 1;
            }
        }
    }

    // End of the stretch of period p that holds position x, or -1. Stretches of one period
    // overlap by less than p bytes, so the last one that begins at or before x ends last.
    int64_t FinDe(int p, int64_t x) const
    {
        const auto& liste = plages[p - 1];
        auto it =
            std::upper_bound(liste.begin(), liste.end(), x,
                             [](int64_t v, const std::pair<int64_t, int64_t>& r) { return v < r.first; });
        if (it == liste.begin())
            return -1;
        --it;
        return x < it->second ? it->second : -1;
    }

private:
    std::vector<std::pair<int64_t, int64_t>> plages[kPeriodeMax];
};

struct Donnees
{
    const unsigned char* octets;
    int64_t taille;
    Plages plages;
};

// How far a[oa + i...] and b[ob + i...] are known to match by their periodic stretches of
// period p (0 when they are not both in one, or do not begin alike).
inline int64_t Saut(const Donnees& a, int64_t oa, const Donnees& b, int64_t ob, int64_t i, int p)
{
    const int64_t finA = a.plages.FinDe(p, oa + i);
    if (finA - (oa + i) < p)
        return 0;
    const int64_t finB = b.plages.FinDe(p, ob + i);
    if (finB - (ob + i) < p || std::memcmp(a.octets + oa + i, b.octets + ob + i, static_cast<size_t>(p)) != 0)
        return 0;
    return std::min(finA - oa, finB - ob) - i;
}

// Length of the common prefix of a[oa...] and b[ob...] up to `limite`, known equal up to `deja`.
int64_t Prefixe(const Donnees& a, int64_t oa, const Donnees& b, int64_t ob, int64_t deja, int64_t limite)
{
    const unsigned char* const pa = a.octets + oa;
    const unsigned char* const pb = b.octets + ob;
    int64_t i = deja;
    for (;;)
    {
        // Runs of one byte are common and cheap to test: first.
        if (limite - i >= Plages::kLongueurMin && pa[i] == pb[i])
        {
            i += Saut(a, oa, b, ob, i, 1);
            if (i >= limite)
                return limite;
        }
        const int64_t borne = std::min(limite, i + Plages::kLongueurMin);
        while (i + 8 <= borne)
        {
            uint64_t x, y;
            std::memcpy(&x, pa + i, 8);
            std::memcpy(&y, pb + i, 8);
            if (x != y)
                return i + (__builtin_ctzll(x ^ y) >> 3);
            i += 8;
        }
        if (borne == limite)
        {
            while (i < limite && pa[i] == pb[i])
                ++i;
            return i;
        }
        // A long match so far: perhaps two periodic stretches.
        int64_t saut = 0;
        for (int p = 2; p <= Plages::kPeriodeMax; ++p)
            saut = std::max(saut, Saut(a, oa, b, ob, i, p));
        i += saut;
        if (i >= limite)
            return limite;
    }
}

// Longest match of new[scan...] in the old data by binary search over the suffix array. Every
// suffix between the two bounds shares with it at least the shorter of the bounds' common
// prefixes, so each comparison starts there.
template <class Indice>
int64_t Cherche(const Indice* I, const Donnees& ancien, const Donnees& nouveau, int64_t scan,
                int64_t& position)
{
    const int64_t tailleMotif = nouveau.taille - scan;
    auto prefixeDe = [&](int64_t k, int64_t deja)
    {
        const int64_t p = I[k];
        return Prefixe(ancien, p, nouveau, scan, deja, std::min(ancien.taille - p, tailleMotif));
    };
    int64_t debut = 0, fin = ancien.taille;
    int64_t pDebut = prefixeDe(debut, 0);
    int64_t pFin = prefixeDe(fin, 0);
    while (fin - debut >= 2)
    {
        const int64_t milieu = debut + (fin - debut) / 2;
        const int64_t p = prefixeDe(milieu, std::min(pDebut, pFin));
        const int64_t o = I[milieu];
        const bool avant =
            p < std::min(ancien.taille - o, tailleMotif) && ancien.octets[o + p] < nouveau.octets[scan + p];
        if (avant)
        {
            debut = milieu;
            pDebut = p;
        }
        else
        {
            fin = milieu;
            pFin = p;
        }
    }
    if (pDebut > pFin)
    {
        position = I[debut];
        return pDebut;
    }
    position = I[fin];
    return pFin;
}

void EcrisBloc(BZFILE* bz, unsigned char* donnees, int64_t n)
{
    int erreur = BZ_OK;
    for (int64_t fait = 0; fait < n;)
    {
        const int morceau = static_cast<int>(std::min<int64_t>(n - fait, int64_t(1) << 30));
        BZ2_bzWrite(&erreur, bz, donnees + fait, morceau);
        if (erreur != BZ_OK)
            Echoue(false, "BZ2_bzWrite, bz2err = %d", erreur);
        fait += morceau;
    }
}

BZFILE* OuvreEcrivain(FILE* f)
{
    int erreur = BZ_OK;
    BZFILE* bz = BZ2_bzWriteOpen(&erreur, f, 9, 0, 0);
    if (erreur != BZ_OK)
        Echoue(false, "BZ2_bzWriteOpen, bz2err = %d", erreur);
    return bz;
}

void FermeEcrivain(BZFILE* bz)
{
    int erreur = BZ_OK;
    BZ2_bzWriteClose(&erreur, bz, 0, nullptr, nullptr);
    if (erreur != BZ_OK)
        Echoue(false, "BZ2_bzWriteClose, bz2err = %d", erreur);
}

int64_t Position(FILE* f)
{
    const off_t p = ftello(f);
    if (p == -1)
        Echoue(true, "ftello");
    return p;
}

// Walks the new data, writes the control triples to bz and fills the diff and extra buffers.
template <class Indice>
void Balaye(const Indice* I, const unsigned char* ancien, int64_t tailleAncien, const unsigned char* nouveau,
            int64_t tailleNouveau, unsigned char* diff, int64_t& lgDiff, unsigned char* extra,
            int64_t& lgExtra, BZFILE* bz)
{
    const Donnees dAncien{ancien, tailleAncien, Plages(ancien, tailleAncien)};
    const Donnees dNouveau{nouveau, tailleNouveau, Plages(nouveau, tailleNouveau)};
    int64_t scan = 0, lg = 0, pos = 0;
    int64_t dernierScan = 0, dernierePos = 0, dernierDecalage = 0;
    auto concordeAvant = [&](int64_t j)
    {
        const int64_t o = j + dernierDecalage;
        return o >= 0 && o < tailleAncien && ancien[o] == nouveau[j];
    };

    while (scan < tailleNouveau)
    {
        // Look for a match that is clearly better than carrying on with the previous alignment.
        int64_t score = 0;
        scan += lg;
        int64_t compte = scan; // score counts the bytes of [scan, compte) that match under it
        for (; scan < tailleNouveau; ++scan)
        {
            lg = Cherche(I, dAncien, dNouveau, scan, pos);
            for (; compte < scan + lg; ++compte)
                if (concordeAvant(compte))
                    ++score;
            if ((lg == score && lg != 0) || lg > score + 8)
                break;
            if (concordeAvant(scan))
                --score;
        }
        if (lg == score && scan != tailleNouveau)
            continue;

        // Forward from the previous match, backward from the new one, each as far as
        // 2 x matches - length is best.
        int64_t lgAvant = 0;
        {
            const int64_t limite = std::min(scan - dernierScan, tailleAncien - dernierePos);
            int64_t egaux = 0, meilleur = 0;
            for (int64_t i = 1; i <= limite; ++i)
            {
                if (ancien[dernierePos + i - 1] == nouveau[dernierScan + i - 1])
                    ++egaux;
                if (2 * egaux - i > meilleur)
                {
                    meilleur = 2 * egaux - i;
                    lgAvant = i;
                }
            }
        }
        int64_t lgArriere = 0;
        if (scan < tailleNouveau)
        {
            const int64_t limite = std::min(scan - dernierScan, pos);
            int64_t egaux = 0, meilleur = 0;
            for (int64_t i = 1; i <= limite; ++i)
            {
                if (ancien[pos - i] == nouveau[scan - i])
                    ++egaux;
                if (2 * egaux - i > meilleur)
                {
                    meilleur = 2 * egaux - i;
                    lgArriere = i;
                }
            }
        }
        // Overlapping extensions: the boundary goes where the forward side gains most over
        // the backward one.
        if (dernierScan + lgAvant > scan - lgArriere)
        {
            const int64_t recouvrement = (dernierScan + lgAvant) - (scan - lgArriere);
            int64_t solde = 0, meilleur = 0, coupe = 0;
            for (int64_t i = 0; i < recouvrement; ++i)
            {
                const int64_t j = scan - lgArriere + i;
                if (nouveau[j] == ancien[dernierePos + (j - dernierScan)])
                    ++solde;
                if (nouveau[j] == ancien[pos + (j - scan)])
                    --solde;
                if (solde > meilleur)
                {
                    meilleur = solde;
                    coupe = i + 1;
                }
            }
            lgAvant += coupe - recouvrement;
            lgArriere -= coupe;
        }

        for (int64_t i = 0; i < lgAvant; ++i)
            diff[lgDiff + i] = static_cast<unsigned char>(nouveau[dernierScan + i] - ancien[dernierePos + i]);
        const int64_t nExtra = (scan - lgArriere) - (dernierScan + lgAvant);
        if (nExtra > 0)
            std::memcpy(extra + lgExtra, nouveau + dernierScan + lgAvant, static_cast<size_t>(nExtra));
        lgDiff += lgAvant;
        lgExtra += nExtra;

        unsigned char triple[24];
        offtout(lgAvant, triple);
        offtout(nExtra, triple + 8);
        offtout((pos - lgArriere) - (dernierePos + lgAvant), triple + 16);
        EcrisBloc(bz, triple, sizeof triple);

        dernierScan = scan - lgArriere;
        dernierePos = pos - lgArriere;
        dernierDecalage = pos - scan;
    }
}

} // namespace

namespace
{

// Large arrays on 2 MiB boundaries, with transparent huge pages asked for: the binary search
// and the suffix sort touch them all over.
struct LibereGrand
{
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Grand = std::unique_ptr<T[], LibereGrand>;

template <class T> Grand<T> ReserveGrand(int64_t n)
{
    if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(PTRDIFF_MAX) / sizeof(T) / 2)
    {
        errno = ENOMEM;
        return Grand<T>();
    }
    constexpr size_t kPage = size_t(2) << 20;
    const size_t octets = static_cast<size_t>(n) * sizeof(T);
    if (octets < 4 * kPage)
        return Grand<T>(static_cast<T*>(std::malloc(std::max<size_t>(octets, 1))));
    void* p = std::aligned_alloc(kPage, (octets + kPage - 1) / kPage * kPage);
    if (p)
        ::madvise(p, octets, MADV_HUGEPAGE);
    return Grand<T>(static_cast<T*>(p));
}

// Closes a patch left by a failure.
struct FermeFichier
{
    void operator()(FILE* f) const { std::fclose(f); }
};

// Abandons a bzip2 writer left open by a failure.
class Ecrivain
{
public:
    explicit Ecrivain(FILE* f) : bz(OuvreEcrivain(f)) {}
    ~Ecrivain()
    {
        if (bz)
        {
            int erreur = BZ_OK;
            BZ2_bzWriteClose(&erreur, bz, 1, nullptr, nullptr);
        }
    }
    Ecrivain(const Ecrivain&) = delete;
    Ecrivain& operator=(const Ecrivain&) = delete;
    BZFILE* get() const { return bz; }
    void Ferme()
    {
        BZFILE* const b = bz;
        bz = nullptr;
        FermeEcrivain(b);
    }

private:
    BZFILE* bz;
};

template <class Indice>
void Ecris(const Indice* I, const Octets& ancien, int64_t tailleAncien, const char* cheminNouveau,
           const char* cheminPatch)
{
    Octets nouveau;
    int64_t tailleNouveau = 0;
    if (!detail::LisFichierEntier(cheminNouveau, nouveau, tailleNouveau))
        Echoue(true, "%s", cheminNouveau);
    Octets diff = detail::Reserve(tailleNouveau);
    Octets extra = detail::Reserve(tailleNouveau);
    if (!diff || !extra)
        Echoue(true, nullptr);

    std::unique_ptr<FILE, FermeFichier> patch(std::fopen(cheminPatch, "w+be"));
    if (!patch)
        Echoue(true, "%s", cheminPatch);

    unsigned char entete[32];
    std::memcpy(entete, "BSDIFF40", 8);
    offtout(0, entete + 8);
    offtout(0, entete + 16);
    offtout(tailleNouveau, entete + 24);
    if (std::fwrite(entete, 32, 1, patch.get()) != 1)
        Echoue(true, "fwrite(%s)", cheminPatch);

    int64_t lgDiff = 0, lgExtra = 0;
    {
        Ecrivain bz(patch.get());
        Balaye(I, ancien.get(), tailleAncien, nouveau.get(), tailleNouveau, diff.get(), lgDiff, extra.get(),
               lgExtra, bz.get());
        bz.Ferme();
    }
    const int64_t finControle = Position(patch.get());
    offtout(finControle - 32, entete + 8);
    {
        Ecrivain bz(patch.get());
        EcrisBloc(bz.get(), diff.get(), lgDiff);
        bz.Ferme();
    }
    offtout(Position(patch.get()) - finControle, entete + 16);
    {
        Ecrivain bz(patch.get());
        EcrisBloc(bz.get(), extra.get(), lgExtra);
        bz.Ferme();
    }

    if (fseeko(patch.get(), 0, SEEK_SET) != 0)
        Echoue(true, "fseeko");
    if (std::fwrite(entete, 32, 1, patch.get()) != 1)
        Echoue(true, "fwrite(%s)", cheminPatch);
    if (std::fclose(patch.release()) != 0)
        Echoue(true, "fclose");
}

void DiffereOuEchoue(const char* cheminAncien, const char* cheminNouveau, const char* cheminPatch)
{
    Octets ancien;
    int64_t tailleAncien = 0;
    if (std::strcmp(cheminAncien, "/dev/null") == 0)
    {
        ancien = detail::Reserve(0);
        if (!ancien)
            Echoue(true, "%s", cheminAncien);
    }
    else if (!detail::LisFichierEntier(cheminAncien, ancien, tailleAncien))
        Echoue(true, "%s", cheminAncien);

    // 32-bit entries while every index fits: half the memory, and a faster search.
    if (tailleAncien < INT32_MAX)
    {
        Grand<int32_t> I = ReserveGrand<int32_t>(tailleAncien + 1);
        if (!I || !ConstruisTableauSuffixes(ancien.get(), tailleAncien, I.get()))
            Echoue(true, nullptr);
        Ecris(I.get(), ancien, tailleAncien, cheminNouveau, cheminPatch);
    }
    else
    {
        Grand<int64_t> I = ReserveGrand<int64_t>(tailleAncien + 1);
        if (!I || !ConstruisTableauSuffixes(ancien.get(), tailleAncien, I.get()))
            Echoue(true, nullptr);
        Ecris(I.get(), ancien, tailleAncien, cheminNouveau, cheminPatch);
    }
}

} // namespace

bool ConstruisTableauSuffixes(const unsigned char* old, int64_t oldsize, int32_t* I)
{
    if (oldsize < 0 || oldsize >= INT32_MAX)
        return false;
    I[0] = static_cast<int32_t>(oldsize); // the empty suffix sorts first
    errno = ENOMEM;
    return divsufsort(old, I + 1, static_cast<saidx_t>(oldsize)) == 0;
}

bool ConstruisTableauSuffixes(const unsigned char* old, int64_t oldsize, int64_t* I)
{
    if (oldsize < 0)
        return false;
    I[0] = oldsize;
    errno = ENOMEM;
    return divsufsort64(old, I + 1, static_cast<saidx64_t>(oldsize)) == 0;
}

int64_t PicMemoire(int64_t tailleAncien, int64_t tailleNouveau)
{
    const int64_t indice = tailleAncien < INT32_MAX ? 4 : 8;
    // Old data, suffix array, new data, diff and extra buffers, a bzip2 writer and the
    // periodic stretches (at most one pair of numbers per 256 bytes and period).
    return tailleAncien * (1 + indice) + tailleNouveau * 3 + (tailleAncien + tailleNouveau) / 4 +
           (int64_t(16) << 20);
}

bool Differe(const char* ancien, const char* nouveau, const char* patch, std::string* erreur)
{
    try
    {
        DiffereOuEchoue(ancien, nouveau, patch);
        return true;
    }
    catch (const Echec& echec)
    {
        if (erreur)
            *erreur = echec.message;
    }
    catch (const std::bad_alloc&)
    {
        if (erreur)
        {
            char tampon[256];
            *erreur = strerror_r(ENOMEM, tampon, sizeof tampon);
        }
    }
    return false;
}

int bsdiff_main(int argc, char** argv)
{
    if (argc != 4)
        TermineProcessus(std::string("usage: ") + (argc > 0 && argv[0] ? argv[0] : "") +
                         " oldfile newfile patchfile\n");
    std::string erreur;
    if (!Differe(argv[1], argv[2], argv[3], &erreur))
        TermineProcessus(erreur);
    return 0;
}

} // namespace RoutinesBsdiff
