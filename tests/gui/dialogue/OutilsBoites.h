#pragma once

// Helpers of the message-box tests: a pilot that acts on the box of a modal run from the event loop
// that the run spins, a receiver that counts its answers, and an active process log in a temporary
// folder.

#include "core/journal/BoiteNoire.h"
#include "core/journal/JournalAbs.h"
#include "gui/dialogue/DDialogue.h"
#include "gui/dialogue/DMessageBox.h"
#include "tests/commun/ApplicationTests.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

// The test application, never on a real X display (raising a box would reach for one).
inline QApplication* ApplicationPourWidgets()
{
    qunsetenv("DISPLAY");
    return ApplicationDeTest();
}

// Runs the deletions that closed widgets asked for.
inline void VideSuppressionsDifferees()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The visible message box, null when none.
inline DMessageBox* BoiteVisible()
{
    for (QWidget* fenetre : QApplication::topLevelWidgets())
        if (auto* boite = qobject_cast<DMessageBox*>(fenetre))
            if (boite->isVisible())
                return boite;
    return nullptr;
}

// Acts once on the first box that becomes visible. A box still open after 20 s is closed with no
// answer, so that a broken test fails instead of hanging.
class PiloteBoite
{
public:
    explicit PiloteBoite(std::function<void(DMessageBox*)> action) : action_(std::move(action))
    {
        chrono_.start();
        minuterie_.setInterval(5);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] { Regarde(); });
        minuterie_.start();
    }

    bool AAgi() const { return agi_; }
    bool AExpire() const { return expire_; }

private:
    void Regarde()
    {
        DMessageBox* boite = BoiteVisible();
        if (!boite)
            return;
        if (!agi_)
        {
            agi_ = true;
            action_(boite);
        }
        else if (chrono_.elapsed() > 20000)
        {
            expire_ = true;
            boite->Ferme(static_cast<DDialogue::eBoutons>(0));
        }
    }

    std::function<void(DMessageBox*)> action_;
    QTimer minuterie_;
    QElapsedTimer chrono_;
    bool agi_ = false;
    bool expire_ = false;
};

// Records every answer it is told.
class ReceveurTest : public DDialogue::DAlerteReceveur
{
public:
    ReceveurTest(int id, bool fenetre, bool application, bool nonBloquant_)
    {
        idMessage = id;
        fenetreModale = fenetre;
        applicationModale = application;
        nonBloquant = nonBloquant_;
    }
    void TraiteReponseDAlerte(int const& id, DDialogue::eBoutons reponse) override
    {
        recus.emplace_back(id, static_cast<int>(reponse));
    }
    std::vector<std::pair<int, int>> recus;
};

// An active process log in a temporary folder while the object lives; the log is put back to the
// default one afterwards.
class JournalActifTemporaire
{
public:
    explicit JournalActifTemporaire(bool actif = true)
    {
        DetruitBoiteNoire();
        gJournal = JournalAbs::CreeJournal(UniChaine(Chemin()), actif);
    }
    ~JournalActifTemporaire() { DetruitBoiteNoire(); }

    QString Chemin() const { return dossier_.filePath(QStringLiteral("boite-noire.log")); }
    QByteArray Contenu() const
    {
        QFile fichier(Chemin());
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }

private:
    QTemporaryDir dossier_;
};

// The text of each entry of a log file, without its date, time and line end.
inline std::vector<QString> TextesDesEntrees(QByteArray const& contenu)
{
    std::vector<QString> textes;
    for (QByteArray const& ligne : contenu.split('\n'))
    {
        if (ligne.isEmpty())
            continue;
        QString texte = QString::fromUtf8(ligne);
        if (texte.endsWith(QLatin1Char('\r')))
            texte.chop(1);
        textes.push_back(texte.section(QLatin1Char('\t'), 2));
    }
    return textes;
}
