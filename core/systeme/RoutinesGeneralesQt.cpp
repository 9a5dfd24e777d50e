/*
 * Gives the program its everyday services on top of Qt: reading whole files, sleeping, opening web
 * addresses, light HTML conversion, version answers, restarting and passing a text between
 * processes. The text and Base64 readers share one byte reader and differ in what they do with its
 * bytes. Look-ups of programs and of the executable are handed to the Linux routines. The
 * shared-memory writer and reader depend on each other: both take the segment's lock and expect
 * UTF-16 text closed by a zero unit.
 */
#include "core/systeme/RoutinesGeneralesQt.h"
#include "core/systeme/RoutinesGeneralesQt_p.h"

#include "core/systeme/RoutinesFichier.h"
#include "core/systeme/RoutinesGeneralesNoyauLinux.h"
#include "core/systeme/RoutinesRepertoire.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QWaitCondition>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace RoutinesGeneralesQt
{
// `lu` is cleared first and set just before the final return, so each early exit reports failure.
// An empty file also gives empty bytes, but with `lu` true: only the flag tells the two apart.
QByteArray LisFichierEntier(QString const& chemin, bool* lu, qint64 limite)
{
    if (lu)
        *lu = false;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return QByteArray();
    // A size known in advance is checked before anything is read. Devices, pipes and "/proc" files
    // tell no size: they are read by pieces to their end, still within the limit.
    const qint64 taille = fichier.size();
    if (limite >= 0 && taille > limite)
        return QByteArray();
    QByteArray octets;
    if (taille > 0)
    {
        octets = fichier.read(taille);
        // A file that became shorter between size() and read() counts as unread rather than being
        // returned in part.
        if (octets.size() != taille)
            return QByteArray();
    }
    else
    {
        // A truly empty file comes here too: the first read gives 0 and the loop ends as a
        // success.
        char morceau[64 * 1024];
        for (;;)
        {
            const qint64 n = fichier.read(morceau, sizeof morceau);
            // Tested before the append, so the buffer never grows past the limit. With a limit of
            // 100000, a first piece of 65536 bytes is kept; a second one as long would make
            // 131072, and everything is dropped.
            if (n < 0 || (limite >= 0 && octets.size() + n > limite))
                return QByteArray();
            if (n == 0)
                break;
            octets.append(morceau, static_cast<int>(n));
        }
    }
    if (lu)
        *lu = true;
    return octets;
}

// Each wait releases `verrou` and takes it again before returning, so the caller still holds it at
// the end. Negative times are raised to 0 because Qt reads -1 as a deadline that never expires.
void AttendsJusquAEcheance(QWaitCondition& condition, QMutex& verrou, int ms)
{
    // A wait condition may return before its time (a spurious or stray wake-up): the deadline,
    // not the wait, decides when the sleep is over.
    const QDeadlineTimer echeance(ms > 0 ? ms : 0);
    while (!echeance.hasExpired())
        condition.wait(&verrou, echeance);
}

// The mutex and condition are local, so no other thread can signal them; the lock is taken first
// because a wait condition requires a locked mutex.
void FaisDodo(int ms)
{
    QMutex verrou;
    QWaitCondition condition;
    verrou.lock();
    AttendsJusquAEcheance(condition, verrou, ms);
    verrou.unlock();
}

QString ContenuFichier(QString const& chemin)
{
    bool ouvert = false;
    const QByteArray octets = LisFichierEntier(chemin, &ouvert);
    if (!ouvert)
        return QString();
    // The bytes "ab", NUL, "cd" give nul = 2 and the text "ab"; without a NUL, indexOf gives -1
    // and the whole size is used.
    const int nul = octets.indexOf('\0');
    return QString::fromUtf8(octets.constData(), nul < 0 ? octets.size() : nul);
}

QString ContenuFichierUtf8(QString const& chemin)
{
    return ContenuFichier(chemin);
}

// Unlike ContenuFichier, it encodes NUL bytes like the others, so binary files come through whole.
QString ContenuFichierBase64(QString const& chemin)
{
    bool ouvert = false;
    const QByteArray octets = LisFichierEntier(chemin, &ouvert);
    if (!ouvert)
        return QString();
    return QString::fromLatin1(octets.toBase64());
}

UniChaine DonneNomApplication()
{
    return UniChaine(QFileInfo(QString(RoutinesGeneralesNoyauLinux::DonneNomBinaire(0))).baseName());
}

UniChaine DonneNomApplicationDecoray(UniChaine const& texte)
{
    QString nom = DonneNomApplication();
    if (nom == QLatin1String("Scribane9"))
        nom = QStringLiteral("Scribane 9");
    return UniChaine(QString(texte) + QLatin1String(" (") + nom + QLatin1String(")"));
}

// "fr_FR.UTF-8" gives "fr", but "C" gives "C": the result need not be a language code. LC_ALL and
// LANGUAGE are not consulted.
UniChaine DonneLangueDAffichageDuSysteme()
{
    const QByteArray lang = qgetenv("LANG");
    return UniChaine(QString::fromUtf8(lang.constData(), lang.size()).left(2));
}

UniChaine DonneDossierApplicationCourant()
{
    return RoutinesGeneralesNoyauLinux::DonneDossierApplication();
}

// With the executable in "/a/b/c", two components go and "/a" remains; French in a 64-bit build
// then gives "/a/LingFR/Bin64". Another language adds no folder of its own, giving "/a/Bin64".
// Nothing checks that the folder exists.
UniChemin DonneDossierPluginLangue(eLangue langue)
{
    UniChaine application = DonneDossierApplicationCourant();
    RoutinesRepertoire::EnleveBackslashFinRepertoire(application);
    UniChemin dossier = UniChemin(application)
                            .DonneChaineEnEnlevantDernierComposantChemin()
                            .DonneChaineEnEnlevantDernierComposantChemin();
    if (langue == kLangueFrancais)
        dossier.AjouteComposantChemin(UniChemin(QStringLiteral("LingFR")));
    else if (langue == kLangueAnglais)
        dossier.AjouteComposantChemin(UniChemin(QStringLiteral("LingEN")));
    dossier.AjouteComposantChemin(
        UniChemin(sizeof(void*) == 8 ? QStringLiteral("Bin64") : QStringLiteral("Bin32")));
    return dossier;
}

// A 64-bit process can only run on a 64-bit system, so just the 32-bit build has to ask the
// kernel. If uname fails, the answer is false.
bool EstOS64Bits()
{
    if (sizeof(void*) == 8)
        return true;
    struct utsname systeme;
    if (uname(&systeme) != 0)
        return false;
    // Machine names such as "x86_64" and "aarch64" contain "64"; "i686" does not.
    return std::strstr(systeme.machine, "64") != nullptr;
}

// In a 64-bit build this is always true; a 32-bit build is native only when the kernel's machine
// name shows no "64".
bool EstProcessusNatifSelonNombreBits()
{
    return sizeof(void*) == 8 ? EstOS64Bits() : !EstOS64Bits();
}

void LanceFureteurExterne(QString const& url)
{
    // Handed to a launcher as its only argument, a text beginning with "-" would be an option.
    if (url.startsWith(QLatin1Char('-')))
        return;
    // Filled by CommandeExiste with the path it found, which is then started directly. The address
    // travels as one list element, so no shell interprets its characters.
    QString chemin;
    if (RoutinesGeneralesNoyauLinux::CommandeExiste(QStringLiteral("xdg-open"), &chemin))
    {
        QProcess::startDetached(chemin, {url});
        return;
    }
    const QString fureteur = RoutinesGeneralesNoyauLinux::DonneCheminFureteur();
    if (!fureteur.isEmpty())
        QProcess::startDetached(fureteur, {url});
}

// Both forms end in the text overload, so its test for a leading "-" applies to the text after any
// unescaping.
void LanceFureteurExterne(QUrl const& url, bool desechapper)
{
    const QByteArray encode = url.toEncoded(QUrl::FullyEncoded);
    const UniChaine texte(QString::fromUtf8(encode));
    LanceFureteurExterne(desechapper ? QString(texte.DonneChaineDesechappeePourcent(UniChaine()))
                                     : QString(texte));
}

QString EnleveBalisesHTML(QString const& html)
{
    // Tags are matched in lower case only, and just font may carry attributes. "<br>" does not
    // match, since ">" must follow the "b"; it is still there for the line-feed replacement below.
    static const QRegularExpression kBalises(QStringLiteral("<\\/?(b|u|i|font(\\s[^>]*)?)>"));
    QString texte = html;
    texte.remove(kBalises);
    texte.replace(QLatin1String("<br>"), QLatin1String("\n"));
    texte.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return texte;
}

void HTMLiser(QString& texte)
{
    if (texte.isEmpty() || texte.startsWith(QLatin1String("<HTML>"), Qt::CaseInsensitive) ||
        texte.startsWith(QLatin1String("<QT>"), Qt::CaseInsensitive))
        return;
    // The ampersand must go first: "a<b" becomes "a&lt;b", whereas a later pass would turn that
    // into "a&amp;lt;b".
    texte.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    texte.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    texte.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    texte.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    // The enclosing tags are added after the escaping, which would otherwise rewrite their
    // brackets.
    texte.prepend(QLatin1String("<html>"));
    texte.append(QLatin1String("</html>"));
    // The pair is replaced before the single characters, so a CR LF line end gives one "<br>" and
    // not two.
    texte.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    texte.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    texte.replace(QLatin1Char('\r'), QLatin1String("<br>"));
}

// Reads the version of the Qt library loaded at run time, not the one compiled against. Null
// pointers are skipped, and a missing part leaves its number untouched.
QString DonneVersionQt(int* majeur, int* mineur, int* correctif)
{
    const QString version = QString::fromLatin1(qVersion());
    const QStringList parties = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    int* numeros[3] = {majeur, mineur, correctif};
    for (int i = 0; i < 3; ++i)
    {
        if (numeros[i] && i < parties.size())
            *numeros[i] = parties.at(i).toInt();
    }
    return version;
}

// The first differing number decides: running 5.15.2 against 5.12.8 gives 1 at 15 > 12, without
// looking at the last number. Comparing numbers, not text, keeps 5.9 older than 5.15.
int CompareVersionQt(int majeur, int mineur, int correctif)
{
    int m = 0, n = 0, c = 0;
    DonneVersionQt(&m, &n, &c);
    if (m != majeur)
        return m > majeur ? 1 : -1;
    if (n != mineur)
        return n > mineur ? 1 : -1;
    if (correctif == -1 || c == correctif)
        return 0;
    return c > correctif ? 1 : -1;
}

// Any exception thrown on the way is answered as "does not exist", which keeps the promise that
// nothing here throws.
bool DonneFichierExiste(UniChaine const& nom)
{
    try
    {
        UniChaine dossier = RoutinesRepertoire::DonneDossierMesDocuments();
        RoutinesRepertoire::AjouteBackslashFinRepertoire(dossier);
        return FichierExiste(UniChaine(QString(dossier) + QString(nom)), UniChaine());
    }
    catch (...)
    {
        return false;
    }
}

// This check and the next two recognise a machine by a marker file in the home folder, looked for
// anew at each call.
bool DonneEstMachineQuickBuild()
{
    return DonneFichierExiste(UniChaine(QStringLiteral("TEMOIN_MACHINEQUICKBUILD")));
}

bool DonneEstMachineDeveloppement()
{
    return DonneFichierExiste(UniChaine(QStringLiteral("testVelborMachineDeveloppement")));
}

bool DonneEstMachineDeTest()
{
    return DonneFichierExiste(UniChaine(QStringLiteral("testVelborMachineTest")));
}

QStringList DonneCmdLine()
{
    return QCoreApplication::arguments();
}

bool DonneUtilisateurPeutExecuterElevay()
{
    return RoutinesGeneralesNoyauLinux::PossedeApplicationPourElever();
}

// `arguments` must not contain the program name, which DonneCmdLine gives as its first element.
// quit() only asks the event loop to end, so both processes may run side by side for a while.
void RedemarrerApplicationCourante(QStringList arguments)
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
    QCoreApplication::quit();
}

QString DonneIdentifiantUtilisateur()
{
    return QString::number(qulonglong(getuid()));
}

// The loop includes i = n, hence n + 1 characters; a negative n gives none. Values 0 to 9 become
// digits, 10 to 35 "A" to "Z", 36 to 61 "a" to "z".
QString DonneChaineAleatoire(int n)
{
    QString texte;
    for (int i = 0; i <= n; ++i)
    {
        const int r = rand() % 62;
        if (r < 10)
            texte.append(QChar(char16_t(u'0' + r)));
        else if (r < 36)
            texte.append(QChar(char16_t(u'A' + (r - 10))));
        else
            texte.append(QChar(char16_t(u'a' + (r - 36))));
    }
    return texte;
}

bool MettreChaineDansMemoirePartagee(QSharedMemory& memoire, QString cle, QString texte)
{
    memoire.setKey(cle);
    // create() fails when the key already names a segment, so one this object still holds is
    // released first.
    if (memoire.isAttached() && !memoire.detach())
        return false;
    // Two bytes per UTF-16 unit plus two for the zero: "abc" takes 8 bytes.
    const int taille = 2 * texte.size() + 2;
    if (!memoire.create(taille, QSharedMemory::ReadWrite))
        return false;
    if (!memoire.lock())
        return false;
    // The text's units and its terminating zero unit (utf16() is zero-terminated).
    std::memcpy(memoire.data(), texte.utf16(), size_t(qMin(taille, memoire.size())));
    return memoire.unlock();
}

QString RecupererChaineDepuisMemoirePartagee(QString cle)
{
    QSharedMemory memoire(cle);
    if (!memoire.attach(QSharedMemory::ReadWrite))
        return QString();
    if (!memoire.lock())
    {
        memoire.detach();
        return QString();
    }
    // Never read past the segment, whatever another process left in it.
    const int maximum = memoire.size() / 2;
    const char16_t* unites = static_cast<const char16_t*>(memoire.constData());
    // The zero unit marks the end of the text, because the system may make the segment larger than
    // was asked.
    int longueur = 0;
    while (longueur < maximum && unites[longueur] != 0)
        ++longueur;
    // The characters are copied here, while the segment is still locked and attached; after
    // detach() `unites` points to nothing usable.
    const QString texte = QString(reinterpret_cast<const QChar*>(unites), longueur);
    memoire.unlock();
    memoire.detach();
    return texte;
}
} // namespace RoutinesGeneralesQt

void LanceUnURL(UniChaine const& url)
{
    RoutinesGeneralesQt::LanceFureteurExterne(QString(url));
}

// An invalid date such as 31 February has Qt's lowest possible Julian day, which puts it before
// today. Today itself is not past.
bool PassayDate(int annee, int mois, int jour)
{
    return QDate(annee, mois, jour).toJulianDay() < QDate::currentDate().toJulianDay();
}
