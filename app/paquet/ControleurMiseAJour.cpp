/*
 * Builds, writes and reads back an update package: a list of steps, a control file describing them
 * and a data file of concatenated patches. For generation, steps are added and sorted, the data
 * file is written and fixes the patch offsets, then the control file stores those offsets; both
 * can then be appended to a copy of the running program with a 12-byte trailer. For application,
 * the same layout is parsed from two memory blocks or from such a program, located by its trailer.
 * Writer and reader mirror one another byte for byte, so a change of layout must touch both.
 */
#include "app/paquet/ControleurMiseAJour.h"
#include "core/systeme/RoutinesGeneralesQt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cstring>

// Indexed by the numeric value of eActions, so the order must follow the enum. A type parsed from
// a package is a plain 16-bit number cast to the enum: check that it lies in 0 to 5 before
// indexing.
const char ControleurMiseAJour::Action::eActionsStr[6][32] = {
    "Aucune", "DetruitFichier", "DetruitRepertoire", "Difference", "CreeRepertoire", "CreeFichier"};

namespace
{

// Every size, length and offset of the package is a signed 32-bit value.
constexpr std::int64_t kLimite = std::int64_t(1) << 31;

// Numbers of both files are little-endian, whatever the host.
void AjouteEntier(QByteArray& octets, std::uint64_t valeur, int taille)
{
    // Lowest byte first: 0x0102 on 2 bytes gives 02 then 01. Bytes of the value above the given
    // size are dropped.
    for (int i = 0; i < taille; ++i)
        octets.append(char((valeur >> (8 * i)) & 0xFF));
}

std::uint64_t LisEntier(char const* octets, int taille)
{
    std::uint64_t valeur = 0;
    // Starts from the highest byte, so each shift makes room for the next lower one. The unsigned
    // cast keeps a byte such as 0xFF from being sign-extended and setting all the higher bits.
    for (int i = taille - 1; i >= 0; --i)
        valeur = (valeur << 8) | static_cast<unsigned char>(octets[i]);
    return valeur;
}

QByteArray EnWindows1252(UniChaine const& texte)
{
    UniChaine copie(texte); // a copy of our own: lending writes into the object's buffer
    // QByteArray copies the characters up to the first NUL before the local object goes away. The
    // result therefore holds no NUL, which the control file needs since its texts end at one.
    return QByteArray(copie.PreteCString(UniChaine::kCodageWinLatin1));
}

void Signale(QString* message, QString const& texte)
{
    if (message)
        *message = texte;
}

// A path taken from a package must stay inside the folder it is applied to.
bool EstCheminRelatifSur(QString const& chemin)
{
    if (chemin.isEmpty() || chemin.startsWith(QLatin1Char('/')))
        return false;
    // Empty parts are kept so that a doubled "/" shows up as an empty component: "usr/bin/"
    // passes, while "a//b", "./a" and "a/../b" are refused.
    QStringList composants = chemin.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (composants.size() > 1 && composants.last().isEmpty())
        composants.removeLast(); // a folder's final "/"
    for (QString const& composant : composants)
    {
        if (composant.isEmpty() || composant == QLatin1String(".") || composant == QLatin1String(".."))
            return false;
    }
    return true;
}

QString CheminExecutableCourant()
{
    // applicationFilePath() needs an application object; without one, the Linux link to the
    // running program's file gives the path.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// An output file. A regular file (or a new one) is written beside its place and renamed over it
// at the end, so that a failure never leaves it half-written; a device or a pipe is written in
// place, since renaming over it would replace it (the null device, as root) with a plain file.
class Sortie
{
public:
    explicit Sortie(QString const& chemin) : chemin(chemin)
    {
        QFileInfo const info(chemin);
        if (info.exists() && !info.isFile() && !info.isDir())
            enPlace.reset(new QFile(chemin));
        else
            aRemplacer.reset(new QSaveFile(chemin));
    }

    // An empty path is refused here, before Qt is asked to open a file without a name.
    bool Ouvre() { return !chemin.isEmpty() && Fichier().open(QIODevice::WriteOnly); }
    // A partial write counts as a failure, as does the -1 that write() returns on error. Success
    // may still mean that the bytes are just buffered, so the outcome is known after Termine().
    bool Ecris(QByteArray const& octets) { return Fichier().write(octets) == octets.size(); }
    void Abandonne()
    {
        // Drops the temporary file and leaves any earlier file at that path as it was. Nothing can
        // be taken back from a device or a pipe, so there the call does nothing.
        if (aRemplacer)
            aRemplacer->cancelWriting();
    }
    bool Termine()
    {
        if (aRemplacer)
            return aRemplacer->commit();
        // The result of flush() is kept because close() does not report a failed flush; error()
        // then covers a failure of the close itself.
        bool const ecrit = enPlace->flush();
        enPlace->close();
        return ecrit && enPlace->error() == QFileDevice::NoError;
    }
    // Whether the output became a file of its own (the permissions of a device are not ours).
    bool EstFichierRemplace() const { return aRemplacer != nullptr; }

private:
    QFileDevice& Fichier()
    {
        // The constructor sets exactly one of the two pointers and neither changes afterwards, so
        // the one that is not null tells which kind of output this is.
        if (aRemplacer)
            return *aRemplacer;
        return *enPlace;
    }

    QString const chemin;
    std::unique_ptr<QSaveFile> aRemplacer;
    std::unique_ptr<QFile> enPlace;
};

bool LisFichierEntier(QString const& chemin, QByteArray& octets)
{
    bool lu = false;
    // The bound is the largest size that still fits a signed 32-bit length, 2^31 - 1 bytes.
    octets = RoutinesGeneralesQt::LisFichierEntier(chemin, &lu, kLimite - 1);
    return lu;
}

} // namespace

ControleurMiseAJour& ControleurMiseAJour::Instance()
{
    // A function-local static: built on the first call, then shared by all callers.
    static ControleurMiseAJour modele;
    return modele;
}

void ControleurMiseAJour::TrieActions()
{
    // std::list::sort is stable: equal actions keep their order of arrival.
    listeActions.sort(
        [](Action const& a, Action const& b)
        {
            // Ascending type makes file deletions come before folder deletions, and folder
            // creations before file creations, so a folder can be emptied before it goes and
            // exists before it is filled.
            if (a.type != b.type)
                return a.type < b.type;
            // Longest patch first within a type. Folder steps of equal length keep their order of
            // arrival, so whoever adds nested folders decides whether parent or child comes first.
            return a.longueur > b.longueur;
        });
}

QString ControleurMiseAJour::DonneCheminPatch(Action const& action) const
{
    // A name registered under the action's path wins. Otherwise the path is built: work folder
    // "/tmp/w" and action "bin/a" give "/tmp/w/bin/a.bsdiff".
    auto const nomme = fichiersPatchs.constFind(QString(action.chemin));
    if (nomme != fichiersPatchs.constEnd())
        return nomme.value();
    QString chemin = repertoireTravail;
    if (!chemin.endsWith(QLatin1Char('/')))
        chemin += QLatin1Char('/');
    return chemin + QString(action.chemin) + QStringLiteral(".bsdiff");
}

bool ControleurMiseAJour::CreeMiseAJour(QString* message)
{
    // The order matters: offsets follow the sorted list, and the control file records the offsets
    // that the data file step has just assigned. If the data file fails, the control file is not
    // attempted.
    TrieActions();
    return CreeFichierDonnees(message) && CreeFichierControle(message);
}

// Concatenates the patches in list order, without separators, and records in each action where its
// patch starts. Sorting the list afterwards leaves these offsets valid, but adding an action or
// changing a length requires writing the data file again.
bool ControleurMiseAJour::CreeFichierDonnees(QString* message)
{
    QString const chemin = cheminDonnees;
    auto aUnPatch = [](Action const& action)
    {
        return action.type == Action::kDetruitFichier || action.type == Action::kDifference ||
               action.type == Action::kCreeFichier;
    };
    // Offsets are 32-bit: refuse before writing anything when the patches would not fit.
    std::int64_t prevu = 0;
    // The sum is 64-bit on purpose: two patches of 1.5 GiB would already wrap a 32-bit total and
    // slip past the limit.
    for (Action const& action : listeActions)
    {
        if (aUnPatch(action))
            prevu += action.longueur;
    }
    if (prevu >= kLimite)
    {
        Signale(message, QStringLiteral("Fichier de données trop volumineux (2 Gio ou plus) : ") + chemin);
        return false;
    }
    Sortie fichier(chemin);
    if (!fichier.Ouvre())
    {
        Signale(message, QStringLiteral("Impossible de créer le fichier de données : ") + chemin);
        return false;
    }
    std::int64_t taille = 0;
    for (Action& action : listeActions)
    {
        // Folder actions carry no patch.
        if (!aUnPatch(action))
            continue;
        QString const cheminPatch = DonneCheminPatch(action);
        QFile patch(cheminPatch);
        QByteArray octets;
        // The tests run in order, so a negative length is refused before it reaches read().
        // Exactly 'longueur' bytes must come back; a step with length 0 still needs a patch file
        // that opens.
        if (action.longueur < 0 || !patch.open(QIODevice::ReadOnly) ||
            (octets = patch.read(action.longueur)).size() != action.longueur)
        {
            fichier.Abandonne();
            Signale(message, QStringLiteral("Impossible de relire le patch : ") + cheminPatch);
            return false;
        }
        // The offset is the number of bytes written so far: patches of 500 and 200 bytes get
        // offsets 0 and 500, and the file ends at 700.
        action.position = static_cast<std::int32_t>(taille);
        if (!fichier.Ecris(octets))
        {
            fichier.Abandonne();
            Signale(message, QStringLiteral("Impossible d'écrire le fichier de données : ") + chemin);
            return false;
        }
        taille += action.longueur;
    }
    if (!fichier.Termine())
    {
        Signale(message, QStringLiteral("Impossible d'écrire le fichier de données : ") + chemin);
        return false;
    }
    return true;
}

// Works in two passes: the first converts the texts and adds up the exact size, the second appends
// the fields. Here scriptPre and scriptPost are file paths, and the contents of those files go
// into the package as raw bytes.
bool ControleurMiseAJour::DonneOctetsControle(QByteArray& octets, QString* message) const
{
    QByteArray scripts[2];
    UniChaine const* chemins[2] = {&scriptPre, &scriptPost};
    for (int i = 0; i < 2; ++i)
    {
        QString const chemin = *chemins[i];
        // No path means no script: its text stays empty and is stored as a lone NUL.
        if (chemin.isEmpty())
            continue;
        // The path goes to the system like every other path (UTF-8); a script the generator
        // kept must not silently drop out of the package.
        if (!LisFichierEntier(chemin, scripts[i]))
        {
            Signale(message, QStringLiteral("Impossible de lire le script : ") + chemin);
            return false;
        }
        // Texts end at their NUL: a NUL inside would shift everything after it.
        if (scripts[i].contains('\0'))
        {
            Signale(message, QStringLiteral("Le script contient un octet nul : ") + chemin);
            return false;
        }
    }

    QByteArray const texteDescription = EnWindows1252(description);
    // The fixed parts in writing order: total length, description with NUL, flag with NUL,
    // reserve, two NULs, four zero bytes, then both scripts with their NULs. With all texts empty
    // this gives 23 bytes.
    std::int64_t total =
        4 + texteDescription.size() + 1 + 2 + 8 + 2 + 4 + scripts[0].size() + 1 + scripts[1].size() + 1;
    // The converted paths are kept so that the second pass writes the very bytes that were
    // measured here.
    std::list<QByteArray> cheminsActions;
    for (Action const& action : listeActions)
    {
        cheminsActions.push_back(EnWindows1252(action.chemin));
        // Besides its path, a record takes 37 bytes: 2 for the type, 1 for the path's NUL and 34
        // for the numbers. The path "bin/app" makes a record of 44 bytes.
        total += cheminsActions.back().size() + 37;
        if (total >= kLimite)
            break;
    }
    // Also catches the early exit from the loop above, where the path list is incomplete and must
    // not reach the second pass.
    if (total >= kLimite)
    {
        Signale(message, QStringLiteral("Fichier de contrôle trop volumineux (2 Gio ou plus) : ") +
                             QString(cheminControle));
        return false;
    }

    octets.clear();
    octets.reserve(static_cast<int>(total));
    AjouteEntier(octets, 0, 4); // the total length, known at the end
    octets.append(texteDescription).append('\0');
    octets.append(metsAJourScribane ? '1' : '0').append('\0');
    AjouteEntier(octets, static_cast<std::uint64_t>(reserveControle), 8);
    octets.append('\0').append('\0');
    AjouteEntier(octets, 0, 4);
    octets.append(scripts[0]).append('\0');
    octets.append(scripts[1]).append('\0');
    auto texteChemin = cheminsActions.begin();
    for (Action const& action : listeActions)
    {
        // The type is narrowed to 16 bits; the reader widens it again through a signed 16-bit
        // value.
        AjouteEntier(octets, static_cast<std::uint16_t>(static_cast<std::int16_t>(action.type)), 2);
        octets.append(*texteChemin++).append('\0');
        AjouteEntier(octets, action.permissions, 2);
        AjouteEntier(octets, action.reserve, 8);
        AjouteEntier(octets, static_cast<std::uint32_t>(action.tailleAvant), 4);
        AjouteEntier(octets, static_cast<std::uint32_t>(action.tailleApres), 4);
        AjouteEntier(octets, action.crcAvant, 4);
        AjouteEntier(octets, action.crcApres, 4);
        AjouteEntier(octets, static_cast<std::uint32_t>(action.longueur), 4);
        AjouteEntier(octets, static_cast<std::uint32_t>(action.position), 4);
    }
    QByteArray longueur;
    AjouteEntier(longueur, static_cast<std::uint32_t>(octets.size()), 4);
    // The stored length counts its own four bytes. An empty header of 23 bytes with one record of
    // 44 gives 67, stored as 43 00 00 00 in hexadecimal.
    octets.replace(0, 4, longueur);
    return true;
}

bool ControleurMiseAJour::CreeFichierControle(QString* message)
{
    QByteArray octets;
    // All bytes are ready before the output is opened, so an unreadable script leaves an existing
    // control file untouched.
    if (!DonneOctetsControle(octets, message))
        return false;
    QString const chemin = cheminControle;
    Sortie fichier(chemin);
    if (!fichier.Ouvre())
    {
        Signale(message, QStringLiteral("Impossible de créer le fichier de contrôle : ") + chemin);
        return false;
    }
    if (!fichier.Ecris(octets) || !fichier.Termine())
    {
        fichier.Abandonne();
        Signale(message, QStringLiteral("Impossible d'écrire le fichier de contrôle : ") + chemin);
        return false;
    }
    return true;
}

void ControleurMiseAJour::LibereBlocs()
{
    tamponControle.reset();
    tamponDonnees.reset();
}

// For a non-zero control length, the caller first fills tamponControle with the block minus its
// leading length field, and tamponDonnees with the patches. The length passed still counts those
// four bytes, hence the subtraction below. An empty data block may have no buffer at all.
bool ControleurMiseAJour::LisDonnees(int longueurControle, int longueurDonnees)
{
    if (longueurControle == 0)
        return LisFormeAutonome(CheminExecutableCourant());
    if (longueurControle < 4 || longueurDonnees < 0 || !tamponControle ||
        (longueurDonnees > 0 && !tamponDonnees))
    {
        LibereBlocs();
        return false;
    }
    if (!LisBlocControle(tamponControle.get(), longueurControle - 4, longueurDonnees))
    {
        LibereBlocs();
        return false;
    }
    return true;
}

// Walks the block with one cursor, checking the remaining bytes before each read. Header fields
// and actions go straight into the model and actions are appended to the list, so start from an
// empty list and do not use the model after a false result.
bool ControleurMiseAJour::LisBlocControle(char const* bloc, int taille, int longueurDonnees)
{
    sommeLongueurs = 0;
    int position = 0;
    // The text up to the next NUL, which must lie inside the block; moves past the NUL.
    auto lisTexte = [&](char const*& debut, int& longueur)
    {
        // At the very end of the block there is no room for even an empty text, which still takes
        // one byte for its NUL.
        if (position >= taille)
            return false;
        void const* nul = std::memchr(bloc + position, 0, static_cast<size_t>(taille - position));
        if (!nul)
            return false;
        debut = bloc + position;
        longueur = static_cast<int>(static_cast<char const*>(nul) - debut);
        position += longueur + 1;
        return true;
    };

    char const* texte = nullptr;
    int longueur = 0;
    if (!lisTexte(texte, longueur))
        return false;
    description = UniChaine(texte, UniChaine::kCodageWinLatin1, longueur);
    if (!lisTexte(texte, longueur))
        return false;
    // Any text other than "0" turns the flag on, an empty one included.
    metsAJourScribane =
        QString(UniChaine(texte, UniChaine::kCodageWinLatin1, longueur)) != QLatin1String("0");
    if (taille - position < 14)
        return false;
    reserveControle = static_cast<std::int64_t>(LisEntier(bloc + position, 8));
    // Steps over the 8 reserve bytes just read plus the two NULs and four zero bytes that the
    // writer puts after them; those last six are not examined.
    position += 14;
    if (!lisTexte(texte, longueur))
        return false;
    scriptPre = UniChaine(texte, UniChaine::kCodageUTF8, longueur);
    if (!lisTexte(texte, longueur))
        return false;
    scriptPost = UniChaine(texte, UniChaine::kCodageUTF8, longueur);

    std::int64_t somme = 0;
    // Records have no count: they run until the cursor lands exactly on the end of the block, and
    // a record cut short is refused by the checks inside.
    while (position < taille)
    {
        Action action;
        if (taille - position < 2)
            return false;
        action.type = static_cast<Action::eActions>(static_cast<std::int16_t>(LisEntier(bloc + position, 2)));
        position += 2;
        if (!lisTexte(texte, longueur))
            return false;
        action.chemin = UniChaine(texte, UniChaine::kCodageWinLatin1, longueur);
        if (!EstCheminRelatifSur(action.chemin))
            return false;
        // 34 bytes are 2 for the permissions, 8 for the reserve and six 4-byte numbers, at offsets
        // 0, 2, 10, 14, 18, 22, 26 and 30. The order must match the one in DonneOctetsControle.
        if (taille - position < 34)
            return false;
        char const* p = bloc + position;
        action.permissions = static_cast<std::uint16_t>(LisEntier(p, 2));
        action.reserve = LisEntier(p + 2, 8);
        action.tailleAvant = static_cast<std::int32_t>(LisEntier(p + 10, 4));
        action.tailleApres = static_cast<std::int32_t>(LisEntier(p + 14, 4));
        action.crcAvant = static_cast<std::uint32_t>(LisEntier(p + 18, 4));
        action.crcApres = static_cast<std::uint32_t>(LisEntier(p + 22, 4));
        action.longueur = static_cast<std::int32_t>(LisEntier(p + 26, 4));
        action.position = static_cast<std::int32_t>(LisEntier(p + 30, 4));
        position += 34;
        // A patch is read from the data block at its offset: it has to lie inside it.
        if (action.longueur < 0 || action.position < 0 ||
            std::int64_t(action.position) + action.longueur > longueurDonnees)
            return false;
        somme += action.longueur;
        // The public field wraps to 32 bits, while the 64-bit sum beside it serves for the final
        // check.
        sommeLongueurs = static_cast<std::int32_t>(static_cast<std::uint32_t>(somme));
        listeActions.push_back(action);
    }
    // Lengths of all types count here, whereas the data file holds no bytes for folder steps. A
    // folder step must therefore have length 0, or the sum would not match the data block.
    return somme == longueurDonnees;
}

// Reads from the end backwards: the last 12 bytes give the size S of everything appended to the
// program, S leads to the control block's start, and the control length C leads to the data. The
// size of the program itself is not needed.
bool ControleurMiseAJour::LisFormeAutonome(QString const& cheminExecutable)
{
    QFile fichier(cheminExecutable);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    qint64 const tailleFichier = fichier.size();
    if (tailleFichier < 12 || !fichier.seek(tailleFichier - 12))
        return false;
    QByteArray const fin = fichier.read(12);
    if (fin.size() != 12)
        return false;
    std::uint32_t const zero = static_cast<std::uint32_t>(LisEntier(fin.constData(), 4));
    std::uint32_t const complement = static_cast<std::uint32_t>(LisEntier(fin.constData() + 4, 4));
    std::uint32_t const s = static_cast<std::uint32_t>(LisEntier(fin.constData() + 8, 4));
    // The trailer is a zero, the bitwise complement of S, then S, which tells a package from a
    // program with nothing appended. S is at least 16: the 12-byte trailer plus the control
    // block's 4-byte length.
    if (zero != 0 || complement != ~s || s > tailleFichier || std::int64_t(s) >= kLimite || s < 16)
        return false;
    if (!fichier.seek(tailleFichier - s))
        return false;
    QByteArray const entete = fichier.read(4);
    if (entete.size() != 4)
        return false;
    std::int32_t const c = static_cast<std::int32_t>(LisEntier(entete.constData(), 4));
    // The data block, S - C - 12 bytes, cannot have a negative length.
    if (c < 4 || std::int64_t(c) > std::int64_t(s) - 12)
        return false;
    // With S = 1000 and C = 300, the control block holds 296 bytes after its length field and the
    // data block 688, since 300 + 688 + 12 = 1000.
    int const longueurControle = c - 4;
    int const longueurDonnees = static_cast<int>(s) - c - 12;
    QByteArray const controle = fichier.read(longueurControle);
    QByteArray const donnees = fichier.read(longueurDonnees);
    if (controle.size() != longueurControle || donnees.size() != longueurDonnees)
        return false;

    // The blocks are copied into the model because the local arrays end with this call, while the
    // patches are still to be read from tamponDonnees.
    tamponControle.reset(new char[static_cast<size_t>(longueurControle) + 1]);
    std::memcpy(tamponControle.get(), controle.constData(), static_cast<size_t>(longueurControle));
    tamponDonnees.reset(new char[static_cast<size_t>(longueurDonnees) + 1]);
    std::memcpy(tamponDonnees.get(), donnees.constData(), static_cast<size_t>(longueurDonnees));
    if (!LisBlocControle(tamponControle.get(), longueurControle, longueurDonnees))
    {
        LibereBlocs();
        return false;
    }
    return true;
}

// The cursor starts at end(), and adding or loading actions leaves it there, so set actionCourante
// to listeActions.begin() before the first call. The copy handed out can be changed without
// touching the list.
bool ControleurMiseAJour::DonneProchaineAction(Action& action)
{
    if (actionCourante == listeActions.end())
        return false;
    action = *actionCourante;
    ++actionCourante;
    return true;
}

std::int32_t ControleurMiseAJour::DonneSommeTaillesPost() const
{
    // Added as unsigned because signed overflow is undefined in C++. Two files of 1.5 GiB give
    // 3221225472, returned as -1073741824.
    std::uint32_t somme = 0;
    for (Action const& action : listeActions)
        somme += static_cast<std::uint32_t>(action.tailleApres);
    return static_cast<std::int32_t>(somme);
}

// Appends at the end without sorting. The CRCs arrive signed and keep their bits: -1 is stored as
// 0xFFFFFFFF.
void ControleurMiseAJour::AjouteAction(Action::eActions type, UniChaine chemin, std::uint16_t permissions,
                                       std::uint64_t reserve, std::int32_t tailleAvant,
                                       std::int32_t tailleApres, std::int32_t crcAvant, std::int32_t crcApres,
                                       std::int32_t longueur, std::int32_t position)
{
    Action action;
    action.type = type;
    action.chemin = chemin;
    action.permissions = permissions;
    action.reserve = reserve;
    action.tailleAvant = tailleAvant;
    action.tailleApres = tailleApres;
    action.crcAvant = static_cast<std::uint32_t>(crcAvant);
    action.crcApres = static_cast<std::uint32_t>(crcApres);
    action.longueur = longueur;
    action.position = position;
    listeActions.push_back(action);
}

// Takes the control and data files from disk, so CreeMiseAJour must have written them first. All
// three inputs are in memory before the output is opened, and a missing one leaves an existing
// output as it was.
bool ControleurMiseAJour::CreeFichierMiseAJour(QString* message)
{
    QString const cheminExecutable = CheminExecutableCourant();
    QByteArray executable, controle, donnees;
    if (!LisFichierEntier(cheminExecutable, executable))
    {
        Signale(message, QStringLiteral("Impossible de lire le fichier : ") + cheminExecutable);
        return false;
    }
    if (!LisFichierEntier(cheminControle, controle))
    {
        Signale(message, QStringLiteral("Impossible de lire le fichier : ") + QString(cheminControle));
        return false;
    }
    if (!LisFichierEntier(cheminDonnees, donnees))
    {
        Signale(message, QStringLiteral("Impossible de lire le fichier : ") + QString(cheminDonnees));
        return false;
    }
    // S covers the control file, the data file and the 12-byte trailer, but not the program.
    // Program and S together must also stay under 2 GiB.
    std::int64_t const s = std::int64_t(controle.size()) + donnees.size() + 12;
    if (s >= kLimite || std::int64_t(executable.size()) + s >= kLimite)
    {
        Signale(message,
                QStringLiteral("Mise à jour trop volumineuse (2 Gio ou plus) : ") + QString(cheminMiseAJour));
        return false;
    }
    // The same three numbers, in the same order, that LisFormeAutonome checks: zero, ~S, S.
    QByteArray fin;
    AjouteEntier(fin, 0, 4);
    AjouteEntier(fin, ~static_cast<std::uint32_t>(s), 4);
    AjouteEntier(fin, static_cast<std::uint32_t>(s), 4);

    QString const chemin = cheminMiseAJour;
    Sortie fichier(chemin);
    // The order of the writes is the file format, with the trailer last because the reader looks
    // for it at the end. The first failure stops the chain before the output is put in place.
    if (!fichier.Ouvre() || !fichier.Ecris(executable) || !fichier.Ecris(controle) ||
        !fichier.Ecris(donnees) || !fichier.Ecris(fin) || !fichier.Termine())
    {
        fichier.Abandonne();
        Signale(message, QStringLiteral("Impossible d'écrire le fichier : ") + chemin);
        return false;
    }
    // A newly written file does not take over the execute bits of the program it was copied from.
    // Qt's flags use one hexadecimal digit per class, so this reads like octal 775: read, write
    // and execute for user and group, read and execute for others.
    if (fichier.EstFichierRemplace())
        QFile::setPermissions(chemin, QFileDevice::Permissions(0x0775));
    return true;
}
