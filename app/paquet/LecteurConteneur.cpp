#include "app/paquet/LecteurConteneur.h"

#include "app/paquet/ControleurMiseAJour.h"

#include <QFile>
#include <QStringList>

#include <cstring>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

const QString kDebutConstantes = QStringLiteral("__DEBUT_CONSTANTES__");
const QString kFinConstantes = QStringLiteral("__FIN_CONSTANTES__");
const QString kClePosDonnees = QStringLiteral("POS_DONNEES");
const QString kCleLongDonnees = QStringLiteral("LONG_DONNEES");
const QString kCleMd5Donnees = QStringLiteral("MD5_DONNEES");
const QString kCleDecalage = QStringLiteral("DECALAGE");

namespace LecteurConteneur
{

namespace
{

// Lines as a device's readLine gives them: up to and including the line feed, the last one
// possibly without it; nothing once the end is reached.
class Lignes
{
public:
    Lignes(char const* octets, std::int64_t taille) : octets(octets), taille(taille) {}

    bool Suivante(QString& ligne)
    {
        std::int64_t debut = 0;
        std::int64_t longueur = 0;
        if (!Avance(debut, longueur))
            return false;
        ligne = QString::fromUtf8(octets + debut, int(std::min<std::int64_t>(longueur, kMaxLigne)));
        return true;
    }

    bool Saute()
    {
        std::int64_t debut = 0;
        std::int64_t longueur = 0;
        return Avance(debut, longueur);
    }

    std::int64_t Position() const { return position; }

private:
    // A QString holds less than 2^31 characters; a longer line can hold no marker that counts.
    static constexpr std::int64_t kMaxLigne = std::numeric_limits<int>::max() / 2;

    bool Avance(std::int64_t& debut, std::int64_t& longueur)
    {
        if (position >= taille)
            return false;
        debut = position;
        void const* fin = std::memchr(octets + position, '\n', size_t(taille - position));
        position = fin ? static_cast<char const*>(fin) - octets + 1 : taille;
        longueur = position - debut;
        return true;
    }

    char const* octets;
    std::int64_t taille;
    std::int64_t position = 0;
};

std::int32_t LisEntier32(char const* octets)
{
    std::uint32_t valeur = 0;
    for (int i = 3; i >= 0; --i)
        valeur = (valeur << 8) | static_cast<unsigned char>(octets[i]);
    return static_cast<std::int32_t>(valeur);
}

} // namespace

Decoupage Decoupe(char const* octets, std::int64_t taille)
{
    Decoupage resultat;
    Lignes lignes(octets, taille);
    QString ligne;

    bool ouvert = false;
    while (!ouvert && lignes.Suivante(ligne))
        ouvert = ligne.contains(kDebutConstantes);
    while (ouvert && lignes.Suivante(ligne) && !ligne.contains(kFinConstantes))
    {
        QStringList const morceaux = ligne.trimmed().split(QLatin1Char('='), Qt::KeepEmptyParts);
        if (morceaux.size() < 2)
            continue; // no value: not a constant
        QString const& cle = morceaux.at(0);
        if (cle.startsWith(QLatin1String("MD5")))
            resultat.constantes.insert(cle, morceaux.at(1));
        else
            resultat.constantes.insert(cle, morceaux.at(1).toInt());
    }

    for (QString const& cle : {kClePosDonnees, kCleLongDonnees, kCleMd5Donnees, kCleDecalage})
        if (!resultat.constantes.contains(cle))
            return resultat;
    int const decalage = resultat.constantes.value(kCleDecalage).toInt();
    int const position = resultat.constantes.value(kClePosDonnees).toInt();
    int const longueur = resultat.constantes.value(kCleLongDonnees).toInt();
    if (decalage < 0 || position < 0 || longueur < 0)
        return resultat;

    Lignes depuisLeDebut(octets, taille);
    for (int i = 0; i < decalage && depuisLeDebut.Saute(); ++i)
    {
    }
    std::int64_t const p = depuisLeDebut.Position();
    std::int64_t const frontiere = p + 1024 - p % 1024;
    std::int64_t const debut = frontiere + position;
    // The payload starts with the control file's 4-byte length; all of it must be there.
    if (longueur < 4 || debut > taille || taille - debut < longueur)
        return resultat;
    std::int32_t const controle = LisEntier32(octets + debut);
    if (controle < 4 || controle > longueur)
        return resultat;

    resultat.accepte = true;
    resultat.debutCharge = debut;
    resultat.longueurCharge = longueur;
    resultat.longueurControle = controle;
    return resultat;
}

namespace
{

// A read-only view of a whole regular file; anything else (a folder, a device, a pipe, an empty
// or unreadable file) gives no view.
class VueFichier
{
public:
    explicit VueFichier(QString const& chemin)
    {
        QByteArray const nom = QFile::encodeName(chemin);
        // Non-blocking, so that a pipe given as the package cannot hold the open.
        int const fd = ::open(nom.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return;
        struct stat etat;
        if (::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_size > 0 &&
            std::uint64_t(etat.st_size) <= std::numeric_limits<size_t>::max())
        {
            void* vue = ::mmap(nullptr, size_t(etat.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (vue != MAP_FAILED)
            {
                octets = static_cast<char const*>(vue);
                taille = etat.st_size;
            }
        }
        ::close(fd);
    }
    ~VueFichier()
    {
        if (octets)
            ::munmap(const_cast<char*>(octets), size_t(taille));
    }
    VueFichier(VueFichier const&) = delete;
    VueFichier& operator=(VueFichier const&) = delete;

    char const* octets = nullptr;
    std::int64_t taille = 0;
};

} // namespace

bool Lis(QString const& chemin, ControleurMiseAJour& modele)
{
    VueFichier const vue(chemin);
    if (!vue.octets)
        return false;
    Decoupage const decoupage = Decoupe(vue.octets, vue.taille);
    if (!decoupage.accepte)
        return false;

    char const* const charge = vue.octets + decoupage.debutCharge;
    int const longueurControle = decoupage.longueurControle;
    int const longueurDonnees = decoupage.longueurCharge - longueurControle;
    // Blocks of their exact sizes (one byte for an empty one), so that the model can never read
    // past what the package holds.
    std::unique_ptr<char[]> controle(new (std::nothrow) char[size_t(std::max(longueurControle - 4, 1))]);
    std::unique_ptr<char[]> donnees(new (std::nothrow) char[size_t(std::max(longueurDonnees, 1))]);
    if (!controle || !donnees)
        return false;
    std::memcpy(controle.get(), charge + 4, size_t(longueurControle - 4));
    std::memcpy(donnees.get(), charge + longueurControle, size_t(longueurDonnees));
    modele.tamponControle = std::move(controle);
    modele.tamponDonnees = std::move(donnees);
    return modele.LisDonnees(longueurControle, longueurDonnees);
}

} // namespace LecteurConteneur
