#include "app/bsdiff/RoutinesBsdiff.h"
#include "app/bsdiff/Bsdiff_p.h"

#include <bzlib.h>
#include <divsufsort.h>
#include <divsufsort64.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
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
        CherchePeriodesLongues(d, n);
    }

    // The stretch of a period above kPeriodeMax that holds position x and ends last: its end and
    // period; false when there is none.
    bool Longue(int64_t x, int64_t& fin, int& periode) const
    {
        auto it = std::upper_bound(longues.begin(), longues.end(), x,
                                   [](int64_t v, const Longue_& r) { return v < r.debut; });
        fin = -1;
        for (int k = 0; k < 4 && it != longues.begin(); ++k)
        {
            --it;
            if (x < it->fin && it->fin > fin)
            {
                fin = it->fin;
                periode = it->periode;
            }
        }
        return fin >= 0;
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

    static constexpr int kPeriodeLongueMax = 128;

private:
    struct Longue_
    {
        int64_t debut, fin;
        int periode;
    };

    // Longer periods, found window by window: the smallest period of each window of
    // kLongueurMin bytes (from its prefix function), and a window with two turns of one is
    // followed to the end of its stretch. Each byte is looked at a bounded number of times.
    void CherchePeriodesLongues(const unsigned char* d, int64_t n)
    {
        constexpr int kFenetre = static_cast<int>(kLongueurMin);
        int pi[kFenetre];
        for (int64_t x = 0; x + kFenetre <= n;)
        {
            const unsigned char* w = d + x;
            pi[0] = 0;
            for (int i = 1; i < kFenetre; ++i)
            {
                int k = pi[i - 1];
                while (k > 0 && w[i] != w[k])
                    k = pi[k - 1];
                pi[i] = k + (w[i] == w[k] ? 1 : 0);
            }
            const int periode = kFenetre - pi[kFenetre - 1];
            if (periode <= kPeriodeMax || periode > kPeriodeLongueMax)
            {
                x += kFenetre / 2;
                continue;
            }
            int64_t fin = x + kFenetre;
            while (fin < n && d[fin] == d[fin - periode])
                ++fin;
            longues.push_back({x, fin, periode});
            x = std::max(x + kFenetre / 2, fin - kFenetre / 2);
        }
    }

    std::vector<std::pair<int64_t, int64_t>> plages[kPeriodeMax];
    std::vector<Longue_> longues;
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

// The same for the longer periods.
inline int64_t SautLong(const Donnees& a, int64_t oa, const Donnees& b, int64_t ob, int64_t i)
{
    int64_t finA = 0, finB = 0;
    int pA = 0, pB = 0;
    if (!a.plages.Longue(oa + i, finA, pA) || finA - (oa + i) < pA || !b.plages.Longue(ob + i, finB, pB) ||
        pB != pA || finB - (ob + i) < pA ||
        std::memcmp(a.octets + oa + i, b.octets + ob + i, static_cast<size_t>(pA)) != 0)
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
        int64_t saut = SautLong(a, oa, b, ob, i);
        for (int p = 2; p <= Plages::kPeriodeMax; ++p)
            saut = std::max(saut, Saut(a, oa, b, ob, i, p));
        i += saut;
        if (i >= limite)
            return limite;
    }
}

// The first steps of every binary search over the suffix array: for the midpoints of its first
// levels, the suffix's position and its first 8 bytes (zero after its end), in one small array
// that stays in cache; node k's two children are 2k (the match is before) and 2k + 1.
struct Etape
{
    int64_t o;
    uint64_t tete;
};

inline uint64_t Tete(const unsigned char* d, int64_t n)
{
    uint64_t x = 0;
    std::memcpy(&x, d, static_cast<size_t>(std::min<int64_t>(n, 8)));
    return x;
}

template <class Indice> std::vector<Etape> PremiersPas(const Indice* I, const Donnees& ancien)
{
    // 18 levels (4 MiB) for the largest files, fewer for small ones.
    int niveaux = 1;
    while (niveaux < 18 && (int64_t(1) << (niveaux + 7)) < ancien.taille)
        ++niveaux;
    std::vector<Etape> table(size_t(1) << niveaux, Etape{0, 0});
    struct Noeud
    {
        size_t k;
        int64_t debut, fin;
    };
    std::vector<Noeud> pile = {{1, 0, ancien.taille}};
    while (!pile.empty())
    {
        const Noeud n = pile.back();
        pile.pop_back();
        if (n.k >= table.size() || n.fin - n.debut < 2)
            continue;
        const int64_t milieu = n.debut + (n.fin - n.debut) / 2;
        const int64_t o = I[milieu];
        table[n.k] = {o, Tete(ancien.octets + o, ancien.taille - o)};
        pile.push_back({2 * n.k, n.debut, milieu});
        pile.push_back({2 * n.k + 1, milieu, n.fin});
    }
    return table;
}

// Longest match of new[scan...] in the old data by binary search over the suffix array. Every
// suffix between the two bounds shares with it at least the shorter of the bounds' common
// prefixes, so each comparison starts there. The first steps read 'pas' while the prefix known
// is shorter than its 8 bytes; they give the same prefix lengths as the suffixes themselves.
template <class Indice>
int64_t Cherche(const Indice* I, const Donnees& ancien, const Donnees& nouveau, const std::vector<Etape>& pas,
                int64_t scan, int64_t& position)
{
    const int64_t tailleMotif = nouveau.taille - scan;
    auto prefixeDe = [&](int64_t k, int64_t deja)
    {
        const int64_t p = I[k];
        return Prefixe(ancien, p, nouveau, scan, deja, std::min(ancien.taille - p, tailleMotif));
    };
    const uint64_t motif = Tete(nouveau.octets + scan, tailleMotif);
    size_t k = 1;
    int64_t debut = 0, fin = ancien.taille;
    int64_t pDebut = prefixeDe(debut, 0);
    int64_t pFin = prefixeDe(fin, 0);
    while (fin - debut >= 2)
    {
        const int64_t milieu = debut + (fin - debut) / 2;
        const int64_t deja = std::min(pDebut, pFin);
        bool avant;
        int64_t p;
        if (k < pas.size() && deja < 8)
        {
            const int64_t o = pas[k].o;
            const int64_t limite = std::min(ancien.taille - o, tailleMotif);
            const uint64_t x = pas[k].tete ^ motif;
            const int64_t communs = x ? (__builtin_ctzll(x) >> 3) : 8;
            if (communs < 8 || limite <= 8)
                p = std::min(communs, limite);
            else
                p = Prefixe(ancien, o, nouveau, scan, 8, limite);
            if (p >= limite)
                avant = false;
            else if (p < 8)
                avant = ((pas[k].tete >> (8 * p)) & 0xFF) < ((motif >> (8 * p)) & 0xFF);
            else
                avant = ancien.octets[o + p] < nouveau.octets[scan + p];
        }
        else
        {
            p = prefixeDe(milieu, deja);
            const int64_t o = I[milieu];
            avant = p < std::min(ancien.taille - o, tailleMotif) &&
                    ancien.octets[o + p] < nouveau.octets[scan + p];
        }
        k = 2 * k + (avant ? 1 : 0);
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

// One bzip2 stream (block size 9, default work factor, as BZ2_bzWriteOpen makes it) compressed
// into memory from what it is given. A large one is compressed by a thread of its own while the
// scan goes on; the bytes are the same either way (bzip2's blocks do not depend on how the input
// is handed over).
class Flux
{
public:
    explicit Flux(bool filAPart) : aPart(filAPart)
    {
        std::memset(&bz, 0, sizeof bz);
        const int erreur = BZ2_bzCompressInit(&bz, 9, 0, 0);
        if (erreur != BZ_OK)
            Echoue(false, "BZ2_bzWriteOpen, bz2err = %d", erreur);
        courant.reserve(kMorceau);
        if (filAPart)
            fil = std::thread([this] { Travaille(); });
    }

    ~Flux()
    {
        if (fil.joinable())
        {
            {
                std::lock_guard<std::mutex> verrouille(verrou);
                arrete = true;
            }
            change.notify_all();
            fil.join();
        }
        BZ2_bzCompressEnd(&bz);
    }

    Flux(const Flux&) = delete;
    Flux& operator=(const Flux&) = delete;

    void Ajoute(const unsigned char* d, size_t n)
    {
        while (n > 0)
        {
            const size_t k = std::min(n, kMorceau - courant.size());
            courant.insert(courant.end(), d, d + k);
            d += k;
            n -= k;
            if (courant.size() == kMorceau)
                Envoie();
        }
    }

    // Ends the stream; its compressed bytes are then in Octets().
    void Termine()
    {
        Envoie();
        if (aPart)
        {
            {
                std::lock_guard<std::mutex> verrouille(verrou);
                fini = true;
            }
            change.notify_all();
            fil.join();
        }
        else
            Compresse(nullptr, 0, BZ_FINISH);
        if (erreur != BZ_OK)
            Echoue(false,
                   erreur == BZ_MEM_ERROR ? "BZ2_bzWrite, bz2err = %d" : "BZ2_bzWriteClose, bz2err = %d",
                   erreur);
    }

    const std::vector<unsigned char>& Octets() const { return sortie; }

private:
    static constexpr size_t kMorceau = size_t(1) << 20;
    static constexpr size_t kEnAttenteMax = 8;

    void Envoie()
    {
        if (courant.empty())
            return;
        if (!aPart)
        {
            Compresse(courant.data(), courant.size(), BZ_RUN);
            courant.clear();
            if (erreur != BZ_OK)
                Echoue(false, "BZ2_bzWrite, bz2err = %d", erreur);
            return;
        }
        std::vector<unsigned char> morceau;
        morceau.reserve(kMorceau);
        morceau.swap(courant);
        std::unique_lock<std::mutex> verrouille(verrou);
        libre.wait(verrouille, [this] { return enAttente.size() < kEnAttenteMax || erreur != BZ_OK; });
        if (erreur != BZ_OK)
            Echoue(false, "BZ2_bzWrite, bz2err = %d", erreur);
        enAttente.push_back(std::move(morceau));
        verrouille.unlock();
        change.notify_one();
    }

    void Travaille()
    {
        for (;;)
        {
            std::vector<unsigned char> morceau;
            bool dernier = false;
            {
                std::unique_lock<std::mutex> verrouille(verrou);
                change.wait(verrouille, [this] { return !enAttente.empty() || fini || arrete; });
                if (arrete)
                    return;
                if (!enAttente.empty())
                {
                    morceau = std::move(enAttente.front());
                    enAttente.pop_front();
                }
                else
                    dernier = true;
            }
            libre.notify_one();
            int resultat = BZ_OK;
            try
            {
                resultat = dernier ? Compresse(nullptr, 0, BZ_FINISH)
                                   : Compresse(morceau.data(), morceau.size(), BZ_RUN);
            }
            catch (const std::bad_alloc&)
            {
                resultat = BZ_MEM_ERROR;
            }
            if (resultat != BZ_OK || dernier)
            {
                std::lock_guard<std::mutex> verrouille(verrou);
                erreur = resultat;
                libre.notify_all();
                return;
            }
        }
    }

    // Runs bzip2 over d[0, n) (BZ_RUN) or to the end of the stream (BZ_FINISH); records and
    // returns the status (BZ_OK when done).
    int Compresse(const unsigned char* d, size_t n, int action)
    {
        unsigned char tampon[1 << 16];
        bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(d));
        bz.avail_in = static_cast<unsigned>(n);
        for (;;)
        {
            bz.next_out = reinterpret_cast<char*>(tampon);
            bz.avail_out = sizeof tampon;
            const int r = BZ2_bzCompress(&bz, action);
            sortie.insert(sortie.end(), tampon, tampon + (sizeof tampon - bz.avail_out));
            if (action == BZ_FINISH ? r == BZ_STREAM_END : (r == BZ_RUN_OK && bz.avail_in == 0))
                return BZ_OK;
            if (r != BZ_RUN_OK && r != BZ_FINISH_OK)
            {
                if (!aPart)
                    erreur = r;
                return r;
            }
        }
    }

    const bool aPart;
    bz_stream bz;
    std::vector<unsigned char> courant;
    std::vector<unsigned char> sortie;
    std::thread fil;
    std::mutex verrou;
    std::condition_variable change, libre;
    std::deque<std::vector<unsigned char>> enAttente;
    bool fini = false, arrete = false;
    int erreur = BZ_OK;
};

// Differs running at once in this process: the threads that search ahead share the cores.
std::atomic<int> gDiffersActifs{0};

// Search helpers only where the searches are many and slow.
bool AvecAides(int64_t tailleAncien, int64_t tailleNouveau)
{
    return tailleNouveau >= (int64_t(4) << 20) && tailleAncien >= (int64_t(1) << 20);
}

int NombreAides()
{
    return std::max(0, std::min(static_cast<int>(std::thread::hardware_concurrency()) - 1, 15));
}

// The searches of the scan, run ahead on other threads. A search depends only on its position
// in the new file, and the scan asks for runs of consecutive positions: while it walks one run,
// helpers search the next positions, and the scan takes their results in order (or searches
// itself what is not ready). Results are the same as the scan's own searches.
template <class Indice> class Devin
{
public:
    Devin(const Indice* I, const Donnees& ancien, const Donnees& nouveau, int fils)
        : I(I), ancien(ancien), nouveau(nouveau), pas(PremiersPas(I, ancien)), cases(kFenetre)
    {
        // Fewer helpers when the system gives no more threads: the results stay the same.
        try
        {
            for (int k = 0; k < fils; ++k)
                aides.emplace_back([this, k] { Aide(k); });
        }
        catch (const std::system_error&)
        {
        }
    }

    ~Devin()
    {
        arret = true;
        {
            std::lock_guard<std::mutex> verrouille(verrou);
        }
        reveil.notify_all();
        for (std::thread& t : aides)
            t.join();
    }

    Devin(const Devin&) = delete;
    Devin& operator=(const Devin&) = delete;

    int64_t Cherche(int64_t scan, int64_t& position)
    {
        if (aides.empty())
            return RoutinesBsdiff::Cherche(I, ancien, nouveau, pas, scan, position);
        if (scan != attendu)
        {
            // A new run: the helpers start over just after it, a little way ahead at first.
            debutSuite = scan;
            prochain.store(scan + 1, std::memory_order_relaxed);
        }
        attendu = scan + 1;
        const int64_t avance = std::min<int64_t>(kFenetre - 1, 2 * (scan - debutSuite) + 4);
        const int64_t fin = std::min(scan + 1 + avance, nouveau.taille);
        if (limite.exchange(fin, std::memory_order_acq_rel) < fin)
            Reveille();
        int64_t lg = 0;
        if (!Lis(scan, lg, position))
            lg = RoutinesBsdiff::Cherche(I, ancien, nouveau, pas, scan, position);
        // Where the scan stops here, its next search is just after this match: a helper follows
        // that chain of matches ahead (identical stretches are walked this way, match after match).
        const int64_t suite = scan + lg;
        if (lg > 0 && suite < nouveau.taille &&
            cases[static_cast<size_t>(suite % kFenetre)].position.load(std::memory_order_acquire) != suite &&
            enChaine.load(std::memory_order_acquire) != suite)
        {
            chaine.store(suite, std::memory_order_release);
            Reveille();
        }
        return lg;
    }

private:
    static constexpr int64_t kFenetre = 1024;

    struct Case
    {
        std::atomic<int64_t> position{-1};
        int64_t lg = 0, pos = 0;
        std::mutex verrou;
    };

    void Reveille()
    {
        if (dormeurs.load(std::memory_order_acquire) > 0)
        {
            std::lock_guard<std::mutex> verrouille(verrou);
            reveil.notify_all();
        }
    }

    bool Lis(int64_t p, int64_t& lg, int64_t& position)
    {
        Case& c = cases[static_cast<size_t>(p % kFenetre)];
        if (c.position.load(std::memory_order_acquire) != p)
            return false;
        std::lock_guard<std::mutex> verrouille(c.verrou);
        if (c.position.load(std::memory_order_relaxed) != p)
            return false;
        lg = c.lg;
        position = c.pos;
        return true;
    }

    void Ecris(int64_t p, int64_t lg, int64_t pos)
    {
        Case& c = cases[static_cast<size_t>(p % kFenetre)];
        std::lock_guard<std::mutex> verrouille(c.verrou);
        c.lg = lg;
        c.pos = pos;
        c.position.store(p, std::memory_order_release);
    }

    // Follows the chain of matches from q, a bounded way, until the scan points elsewhere.
    void SuisChaine(int64_t q)
    {
        for (int etape = 0; etape < 64 && !arret.load(std::memory_order_relaxed); ++etape)
        {
            enChaine.store(q, std::memory_order_release);
            int64_t pos = 0;
            const int64_t lg = RoutinesBsdiff::Cherche(I, ancien, nouveau, pas, q, pos);
            Ecris(q, lg, pos);
            enChaine.store(-1, std::memory_order_release);
            if (lg == 0 || q + lg >= nouveau.taille || chaine.load(std::memory_order_acquire) != -1)
                return;
            q += lg;
        }
    }

    void Aide(int rang)
    {
        const int coeurs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        int vides = 0;
        while (!arret.load(std::memory_order_relaxed))
        {
            // With other differs at work, this helper leaves its core to them.
            const int actifs = std::max(1, gDiffersActifs.load(std::memory_order_relaxed));
            int64_t p = prochain.load(std::memory_order_relaxed);
            const bool permis = rang < coeurs / actifs - 1;
            if (permis && chaine.load(std::memory_order_relaxed) >= 0)
            {
                const int64_t q = chaine.exchange(-1, std::memory_order_acq_rel);
                if (q >= 0)
                {
                    SuisChaine(q);
                    vides = 0;
                    continue;
                }
            }
            if (!permis || p >= limite.load(std::memory_order_acquire))
            {
                if (++vides < 2000)
                {
                    std::this_thread::yield();
                    continue;
                }
                std::unique_lock<std::mutex> verrouille(verrou);
                dormeurs.fetch_add(1, std::memory_order_acq_rel);
                reveil.wait_for(verrouille, std::chrono::milliseconds(permis ? 50 : 200));
                dormeurs.fetch_sub(1, std::memory_order_acq_rel);
                vides = 0;
                continue;
            }
            vides = 0;
            if (!prochain.compare_exchange_weak(p, p + 1, std::memory_order_relaxed))
                continue;
            int64_t pos = 0;
            const int64_t lg = RoutinesBsdiff::Cherche(I, ancien, nouveau, pas, p, pos);
            Ecris(p, lg, pos);
        }
    }

    const Indice* const I;
    const Donnees& ancien;
    const Donnees& nouveau;
    const std::vector<Etape> pas;
    std::vector<Case> cases;
    std::vector<std::thread> aides;
    std::atomic<int64_t> prochain{0}, limite{0};
    // The next position of the chain of matches to follow (-1: none), the one being searched.
    std::atomic<int64_t> chaine{-1}, enChaine{-1};
    std::atomic<int> dormeurs{0};
    std::atomic<bool> arret{false};
    std::mutex verrou;
    std::condition_variable reveil;
    int64_t attendu = -1, debutSuite = 0;
};

// Counts a running differ for the helpers of the others.
struct DifferActif
{
    DifferActif() { ++gDiffersActifs; }
    ~DifferActif() { --gDiffersActifs; }
};

// Walks the new data and hands the control triples, the diff bytes and the extra bytes to their
// three streams.
template <class Indice>
void Balaye(const Indice* I, const Donnees& dAncien, const Donnees& dNouveau, Flux& controle, Flux& diff,
            Flux& extra)
{
    const unsigned char* const ancien = dAncien.octets;
    const int64_t tailleAncien = dAncien.taille;
    const unsigned char* const nouveau = dNouveau.octets;
    const int64_t tailleNouveau = dNouveau.taille;
    Devin<Indice> devin(I, dAncien, dNouveau, AvecAides(tailleAncien, tailleNouveau) ? NombreAides() : 0);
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
            lg = devin.Cherche(scan, pos);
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

        for (int64_t fait = 0; fait < lgAvant;)
        {
            unsigned char octets[4096];
            const int64_t n = std::min<int64_t>(lgAvant - fait, sizeof octets);
            for (int64_t i = 0; i < n; ++i)
                octets[i] = static_cast<unsigned char>(nouveau[dernierScan + fait + i] -
                                                       ancien[dernierePos + fait + i]);
            diff.Ajoute(octets, static_cast<size_t>(n));
            fait += n;
        }
        const int64_t nExtra = (scan - lgArriere) - (dernierScan + lgAvant);
        if (nExtra > 0)
            extra.Ajoute(nouveau + dernierScan + lgAvant, static_cast<size_t>(nExtra));

        unsigned char triple[24];
        offtout(lgAvant, triple);
        offtout(nExtra, triple + 8);
        offtout((pos - lgArriere) - (dernierePos + lgAvant), triple + 16);
        controle.Ajoute(triple, sizeof triple);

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

// Runs a piece of work on a thread of its own (inline when it is small), and gives back its
// exception, if any, when waited for; always waited for before it goes.
class EnFond
{
public:
    template <class F> EnFond(bool aPart, F travail)
    {
        auto enveloppe = [this, travail]
        {
            try
            {
                travail();
            }
            catch (...)
            {
                echec = std::current_exception();
            }
        };
        if (aPart)
            fil = std::thread(enveloppe);
        else
            enveloppe();
    }
    ~EnFond()
    {
        if (fil.joinable())
            fil.join();
    }
    EnFond(const EnFond&) = delete;
    EnFond& operator=(const EnFond&) = delete;

    void Attends()
    {
        if (fil.joinable())
            fil.join();
        if (echec)
            std::rethrow_exception(echec);
    }

private:
    std::thread fil;
    std::exception_ptr echec;
};

template <class Indice>
void Ecris(const Indice* I, const Donnees& dAncien, Octets& nouveau, const Donnees& dNouveau,
           const char* cheminPatch)
{
    std::unique_ptr<FILE, FermeFichier> patch(std::fopen(cheminPatch, "w+be"));
    if (!patch)
        Echoue(true, "%s", cheminPatch);

    // The three streams are compressed while the scan makes them; a small file is not worth the
    // threads.
    const int64_t tailleNouveau = dNouveau.taille;
    const bool enParallele = tailleNouveau >= (int64_t(4) << 20);
    Flux controle(false), diff(enParallele), extra(enParallele);
    Balaye(I, dAncien, dNouveau, controle, diff, extra);
    nouveau.reset();
    controle.Termine();
    diff.Termine();
    extra.Termine();

    unsigned char entete[32];
    std::memcpy(entete, "BSDIFF40", 8);
    offtout(static_cast<int64_t>(controle.Octets().size()), entete + 8);
    offtout(static_cast<int64_t>(diff.Octets().size()), entete + 16);
    offtout(tailleNouveau, entete + 24);
    for (const std::vector<unsigned char>* bloc : {static_cast<const std::vector<unsigned char>*>(nullptr),
                                                   &controle.Octets(), &diff.Octets(), &extra.Octets()})
    {
        const unsigned char* d = bloc ? bloc->data() : entete;
        const size_t n = bloc ? bloc->size() : sizeof entete;
        if (n > 0 && std::fwrite(d, n, 1, patch.get()) != 1)
            Echoue(true, "fwrite(%s)", cheminPatch);
    }
    if (std::fclose(patch.release()) != 0)
        Echoue(true, "fclose");
}

template <class Indice>
void TrieEtEcris(Octets& ancien, int64_t tailleAncien, Octets& nouveau, int64_t tailleNouveau,
                 const char* cheminPatch)
{
    Grand<Indice> I = ReserveGrand<Indice>(tailleAncien + 1);
    if (!I)
        Echoue(true, nullptr);
    // The periodic stretches of both files are found while the suffix array is sorted.
    std::unique_ptr<Plages> plagesAncien, plagesNouveau;
    const bool grands = tailleAncien + tailleNouveau >= (int64_t(4) << 20);
    EnFond fondAncien(grands, [&] { plagesAncien.reset(new Plages(ancien.get(), tailleAncien)); });
    EnFond fondNouveau(grands, [&] { plagesNouveau.reset(new Plages(nouveau.get(), tailleNouveau)); });
    if (!ConstruisTableauSuffixes(ancien.get(), tailleAncien, I.get()))
        Echoue(true, nullptr);
    fondAncien.Attends();
    fondNouveau.Attends();
    const Donnees dAncien{ancien.get(), tailleAncien, std::move(*plagesAncien)};
    const Donnees dNouveau{nouveau.get(), tailleNouveau, std::move(*plagesNouveau)};
    Ecris(I.get(), dAncien, nouveau, dNouveau, cheminPatch);
}

void DiffereOuEchoue(const char* cheminAncien, const char* cheminNouveau, const char* cheminPatch)
{
    const DifferActif actif;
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
    Octets nouveau;
    int64_t tailleNouveau = 0;
    if (!detail::LisFichierEntier(cheminNouveau, nouveau, tailleNouveau))
        Echoue(true, "%s", cheminNouveau);

    // 32-bit entries while every index fits: half the memory, and a faster search.
    if (tailleAncien < INT32_MAX)
        TrieEtEcris<int32_t>(ancien, tailleAncien, nouveau, tailleNouveau, cheminPatch);
    else
        TrieEtEcris<int64_t>(ancien, tailleAncien, nouveau, tailleNouveau, cheminPatch);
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
    // Old data, suffix array, new data, the compressed streams (at most about the new size) and
    // three bzip2 writers, the periodic stretches (at most one pair of numbers per 256 bytes and
    // period), the search table; the stacks of the search helpers.
    int64_t pic = tailleAncien * (1 + indice) + tailleNouveau * 2 + (tailleAncien + tailleNouveau) / 4 +
                  (int64_t(32) << 20);
    if (AvecAides(tailleAncien, tailleNouveau))
        pic += NombreAides() * (int64_t(8) << 20);
    return pic;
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
    catch (const std::exception& exception) // a thread the system would not give
    {
        if (erreur)
            *erreur = exception.what();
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
