#pragma once

// A desktop of the test's own: Xvfb on a display it picks itself, openbox as the window manager,
// xdotool to find windows and answer them, and screenshots read straight from the X server.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>

class BureauEssai
{
public:
    // False, with the reason, when Xvfb, openbox or xdotool cannot run here.
    bool Demarre(QString& raison)
    {
        for (char const* outil : {"Xvfb", "openbox", "xdotool", "xprop"})
        {
            if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty())
            {
                raison = QStringLiteral("%1 is not installed").arg(QLatin1String(outil));
                return false;
            }
        }
        // Xvfb writes the display number it chose on descriptor 3, here the pipe.
        serveur.reset(new QProcess);
        serveur->start(QStringLiteral("sh"),
                       {QStringLiteral("-c"), QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x1024x24 "
                                                             "-nolisten tcp 3>&1 >/dev/null 2>&1")});
        QByteArray numero;
        QDeadlineTimer limite(15000);
        while (!numero.contains('\n') && !limite.hasExpired() && serveur->state() != QProcess::NotRunning)
        {
            serveur->waitForReadyRead(100);
            numero += serveur->readAllStandardOutput();
        }
        if (!numero.contains('\n'))
        {
            raison = QStringLiteral("Xvfb did not start");
            return false;
        }
        affichage = QLatin1Char(':') + QString::fromLatin1(numero.trimmed());
        gestionnaire.reset(new QProcess);
        gestionnaire->setProcessEnvironment(Environnement());
        gestionnaire->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!Attends(
                [&] {
                    return Commande("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
                },
                15000))
        {
            raison = QStringLiteral("openbox did not start");
            return false;
        }
        return true;
    }

    ~BureauEssai()
    {
        for (QProcess* processus : {gestionnaire.get(), serveur.get()})
        {
            if (processus && processus->state() != QProcess::NotRunning)
            {
                processus->terminate();
                if (!processus->waitForFinished(5000))
                {
                    processus->kill();
                    processus->waitForFinished(2000);
                }
            }
        }
    }

    QProcessEnvironment Environnement() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("DISPLAY"), affichage);
        return env;
    }

    // Standard output of an X client of this display; empty when it fails.
    QString Commande(char const* programme, QStringList const& arguments, int* statut = nullptr) const
    {
        QProcess processus;
        processus.setProcessEnvironment(Environnement());
        processus.start(QString::fromLatin1(programme), arguments);
        bool const fini = processus.waitForFinished(10000);
        if (!fini)
            processus.kill(), processus.waitForFinished(1000);
        if (statut)
            *statut = fini && processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
        return QString::fromUtf8(processus.readAllStandardOutput()).trimmed();
    }

    static bool Attends(std::function<bool()> const& condition, int ms)
    {
        QDeadlineTimer const limite(ms);
        while (!condition())
        {
            if (limite.hasExpired())
                return false;
            QThread::msleep(30);
        }
        return true;
    }

    struct Fenetre
    {
        QString id;
        QString titre;
    };

    // The first visible window not met before whose title matches; an empty id after the delay.
    Fenetre AttendsFenetre(QRegularExpression const& titre, int ms = 30000)
    {
        Fenetre trouvee;
        Attends(
            [&]
            {
                for (QString const& id : Commande("xdotool", {"search", "--onlyvisible", "--name", "."})
                                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                {
                    if (vues.contains(id))
                        continue;
                    QString const nom = Commande("xdotool", {"getwindowname", id});
                    if (titre.match(nom).hasMatch())
                    {
                        trouvee = {id, nom};
                        vues.insert(id);
                        return true;
                    }
                }
                return false;
            },
            ms);
        return trouvee;
    }

    // Gives the window the focus, then types the key (Return: default button, Escape: escape one)
    // through XTEST; again while the window stays open, as a window just mapped may not take
    // the focus at once.
    bool Touche(QString const& id, char const* touche) const
    {
        return Attends(
            [&]
            {
                if (!EstVisible(id))
                    return true;
                int statut = -1;
                Commande("xdotool", {"windowactivate", "--sync", id}, &statut);
                if (statut != 0)
                    Commande("xdotool", {"windowfocus", "--sync", id}, &statut);
                if (statut != 0 || Commande("xdotool", {"getwindowfocus"}) != id)
                    return false;
                Commande("xdotool", {"key", "--clearmodifiers", QString::fromLatin1(touche)}, &statut);
                return statut == 0 && Attends([&] { return !EstVisible(id); }, 3000);
            },
            20000);
    }

    // The same, once, for a window that stays open a while after the key.
    bool ToucheSansAttendre(QString const& id, char const* touche) const
    {
        return Attends(
            [&]
            {
                int statut = -1;
                Commande("xdotool", {"windowactivate", "--sync", id}, &statut);
                if (statut != 0 || Commande("xdotool", {"getwindowfocus"}) != id)
                    return false;
                Commande("xdotool", {"key", "--clearmodifiers", QString::fromLatin1(touche)}, &statut);
                return statut == 0;
            },
            20000);
    }

    // The titles of the visible windows, for a failure's message.
    QStringList Titres() const
    {
        QStringList titres;
        for (QString const& id : Commande("xdotool", {"search", "--onlyvisible", "--name", "."})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            titres << Commande("xdotool", {"getwindowname", id});
        return titres;
    }

    bool EstVisible(QString const& id) const
    {
        return Commande("xdotool", {"search", "--onlyvisible", "--name", "."})
            .split(QLatin1Char('\n'))
            .contains(id);
    }

    // The window's pixels as the X server holds them, saved as PNG.
    bool Capture(QString const& id, QString const& fichier) const
    {
        return CaptureFenetre(affichage, id, fichier);
    }
    static bool CaptureFenetre(QString const& affichage, QString const& id, QString const& fichier);

    QString affichage;

private:
    std::unique_ptr<QProcess> serveur;
    std::unique_ptr<QProcess> gestionnaire;
    QSet<QString> vues;
};
