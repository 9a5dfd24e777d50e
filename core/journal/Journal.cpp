/*
 * Writes entries to an append-mode file and sets aside those that match a filter.
 * AjouteEntreeEtFiltre tests the text, then hands it to AjouteEntree, which also carries the blank
 * lines, the buffer pieces and the date. Activity is asked through the virtual DonneEstActif, so a
 * derived class can switch the log between two calls. AjouteEntreeAuDebut goes another way: it
 * builds a new file and reopens it.
 */
#include "core/journal/Journal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace
{

// The UTF-8 form of a text up to its first NUL.
QByteArray EnUtf8(UniChaine const& texte)
{
    QByteArray octets = QString(texte).toUtf8();
    const int nul = octets.indexOf('\0');
    if (nul >= 0)
        octets.truncate(nul);
    return octets;
}

// Append sends each write to the end wherever the read position is; read access is there for
// AjouteEntreeAuDebut, which reads the old content back.
const QIODevice::OpenMode kModeOuverture = QIODevice::ReadWrite | QIODevice::Append;

} // namespace

// The header declares chemin before fichier, and that order must stay: the QFile is built from the
// member, not from the parameter.
Journal::Journal(UniChaine const& c, bool a)
    : actif(a), chemin(c), fichier(new QFile(chemin)), journalFiltre(nullptr)
{
    if (!chemin.isEmpty())
        fichier->open(kModeOuverture);
}

Journal::~Journal()
{
    // Closing first writes out what is still buffered, so the size tested below is the real one.
    fichier->close();
    // An empty log leaves no file behind; only a regular file is ever removed.
    if (!chemin.isEmpty())
    {
        const QFileInfo info(chemin);
        if (info.isFile() && !info.isSymLink() && info.size() == 0)
            QFile::remove(chemin);
    }
    delete journalFiltre;
    delete fichier;
}

bool Journal::DonneEstActif()
{
    return actif;
}

bool Journal::Ecris(QByteArray const& octets)
{
    if (octets.isEmpty())
        return true;
    // A partial write counts as a failure.
    return fichier->write(octets) == octets.size();
}

bool Journal::AjouteEntree(UniChaine const& texte, bool avecDate, bool finDeLigne)
{
    if (!DonneEstActif() || !fichier->isOpen())
        return false;
    if (profondeur == 0)
        fichier->unsetError();
    ++profondeur;
    bool ok = true;
    if (avecDate)
    {
        // The nested calls' answers are dropped here, but a file error they cause is not cleared,
        // since profondeur is above 0, and the final error test reports it.
        EcrisDateEtHeure();
        ok = Ecris(QByteArrayLiteral("\t"));
    }
    // The write stands before "&& ok" so that the text is still attempted after a failed tab.
    ok = Ecris(EnUtf8(texte)) && ok;
    if (finDeLigne)
        ok = Ecris(QByteArrayLiteral("\r\n")) && ok;
    ok = fichier->flush() && ok;
    --profondeur;
    return ok && fichier->error() == QFileDevice::NoError;
}

void Journal::EcrisDateEtHeure()
{
    const QDateTime maintenant = QDateTime::currentDateTime();
    // ASCII digits whatever the system locale: an Arabic or Persian locale would write its own.
    const QLocale c = QLocale::c();
    AjouteEntree(UniChaine(c.toString(maintenant, QStringLiteral("yyyy/MM/dd"))), false, false);
    AjouteEntree(UniChaine(QStringLiteral("\t")), false, false);
    AjouteEntree(UniChaine(c.toString(maintenant, QStringLiteral("hh:mm:ss:zzz"))), false, false);
}

bool Journal::AjouteEntreeEtFiltre(bool filtrer, UniChaine const& texte, bool avecDate, bool finDeLigne)
{
    if (!DonneEstActif())
        return false;
    if (filtrer && TexteEstAFiltrer(texte))
    {
        if (journalFiltre)
            journalFiltre->AjouteEntreeEtFiltre(true, texte, avecDate, finDeLigne);
        // False here means that this log did not take the entry, even if journalFiltre did.
        return false;
    }
    return AjouteEntree(texte, avecDate, finDeLigne);
}

// A pattern may match anywhere in the text, without regard to case; one match is enough.
bool Journal::TexteEstAFiltrer(UniChaine const& texte)
{
    const QString t = texte;
    for (QRegularExpression const& filtre : filtres)
    {
        // An invalid pattern never matches (and is not even tried, so Qt does not warn).
        if (filtre.isValid() && filtre.match(t).hasMatch())
            return true;
    }
    return false;
}

void Journal::AjouteFiltre(UniChaine const& motif)
{
    filtres.emplace_back(QString(motif), QRegularExpression::CaseInsensitiveOption);
}

void Journal::AjouteFiltre(std::vector<UniChaine> motifs)
{
    for (UniChaine const& motif : motifs)
        AjouteFiltre(motif);
}

void Journal::LisFichierAjouteFiltre(UniChaine const& cheminFiltres)
{
    QFile source{QString(cheminFiltres)};
    if (!source.open(QIODevice::ReadOnly))
        return;
    for (;;)
    {
        // Each line as read, its line feed included.
        const QByteArray ligne = source.readLine();
        // A blank line still holds its line feed, so an empty result means the end of the file or
        // a read error, not a blank line.
        if (ligne.isEmpty())
            break;
        AjouteFiltre(UniChaine(QString::fromUtf8(ligne)));
    }
}

void Journal::AjouteUnPageDeBlanc()
{
    for (int i = 0; i < 20; ++i)
        AjouteEntree(UniChaine(), false, true);
}

bool Journal::AjouteEntreeAuDebut(UniChaine const& texte)
{
    if (!DonneEstActif() || !fichier->isOpen())
        return false;
    // In append mode reading starts at the end: go back to the start first.
    if (!fichier->seek(0))
        return false;
    fichier->unsetError();
    const QByteArray ancien = fichier->readAll();
    if (fichier->error() != QFileDevice::NoError)
        return false;
    // The text goes in front with no separator added, so the caller supplies any line end.
    // Decoding and encoding the old bytes again turns invalid sequences into U+FFFD.
    const QByteArray contenu = EnUtf8(texte) + QString::fromUtf8(ancien).toUtf8();

    // The new content replaces the file in one step: the old log stays whole until then.
    QSaveFile nouveau(chemin);
    if (!nouveau.open(QIODevice::WriteOnly))
        return false;
    if (nouveau.write(contenu) != contenu.size())
    {
        nouveau.cancelWriting();
        return false;
    }
    if (!nouveau.commit())
        return false;
    // The commit put a new file at this path while the open handle still refers to the old one, so
    // later entries need a reopened file. False at this point means the reopening failed, although
    // the new content is already in place.
    fichier->close();
    return fichier->open(kModeOuverture);
}

UniChaine Journal::AjouteBuffer(UniChaine const& texte, UniChaine const& separateur, bool, bool)
{
    if (!DonneEstActif())
        return UniChaine();
    if (separateur.EstVide())
    {
        AjouteEntree(texte, true, true);
        return UniChaine();
    }
    // Just the first character of the separator counts: "; " splits at the semicolon. Each piece
    // becomes a dated line of its own, and write failures are not reported.
    const std::list<UniChaine> morceaux = texte.JetoniseEnListe(separateur[0u], true);
    for (UniChaine const& morceau : morceaux)
        AjouteEntree(morceau, true, true);
    return UniChaine();
}

bool Journal::VideJournal()
{
    if (!DonneEstActif())
        return false;
    return fichier->resize(0);
}
