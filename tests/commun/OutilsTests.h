#pragma once

// Helpers shared by the test executables: files written in one call, environment variables and
// current folder changed for one test and put back, and a folder of logging fake commands put first
// on PATH.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// The file's bytes, or "(absent)" when it cannot be read, so that a missing file never compares
// equal to an empty one.
inline QByteArray LisFichier(const QString& chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("(absent)");
}

// Writes the file whole, making its missing parent folders first.
inline void EcrisFichier(const QString& chemin, const QByteArray& contenu)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
    ASSERT_EQ(fichier.write(contenu), contenu.size()) << chemin.toStdString();
}

// Sets (or, with a null value, removes) a variable until the end of the scope.
class VariableTemporaire
{
public:
    VariableTemporaire(const char* nom, const QByteArray& valeur)
        : nom_(nom), existait_(qEnvironmentVariableIsSet(nom))
    {
        ancienne_ = qgetenv(nom);
        if (valeur.isNull())
            qunsetenv(nom);
        else
            qputenv(nom, valeur);
    }
    ~VariableTemporaire()
    {
        if (existait_)
            qputenv(nom_.constData(), ancienne_);
        else
            qunsetenv(nom_.constData());
    }
    VariableTemporaire(const VariableTemporaire&) = delete;
    VariableTemporaire& operator=(const VariableTemporaire&) = delete;

private:
    QByteArray nom_;
    bool existait_;
    QByteArray ancienne_;
};

// Changes the current folder until the end of the scope.
class DossierCourantTemporaire
{
public:
    explicit DossierCourantTemporaire(const QString& dossier) : ancien_(QDir::currentPath())
    {
        QDir::setCurrent(dossier);
    }
    ~DossierCourantTemporaire() { QDir::setCurrent(ancien_); }

private:
    QString ancien_;
};

// A temporary folder of fake commands, first on PATH while the object lives. Each fake appends its
// name to ordre.log and its arguments (NUL-separated) to <name>.log, writes its environment to
// <name>.env, then runs the real command of that name when asked to.
class CommandesFactices
{
public:
    CommandesFactices() : dossier_(), chemin_()
    {
        QFile::setPermissions(dossier_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther);
    }

    // Must be called before Active.
    void Ajoute(const QString& nom, bool relaieVersLaVraie, const QByteArray& sortie = QByteArray())
    {
        QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\0' '%3' >> '%4'\n"
                                        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '%1'\n"
                                        "env -0 > '%2'\n")
                             .arg(Journal(nom), Environnement(nom), nom, JournalOrdre());
        if (!sortie.isEmpty())
            script += QStringLiteral("printf '%s\\n' '%1'\n").arg(QString::fromUtf8(sortie));
        if (relaieVersLaVraie)
        {
            const QString vraie = QStandardPaths::findExecutable(nom);
            script += QStringLiteral("exec '%1' \"$@\"\n").arg(vraie);
        }
        const QString chemin = dossier_.filePath(nom);
        QFile fichier(chemin);
        fichier.open(QIODevice::WriteOnly);
        fichier.write(script.toUtf8());
        fichier.close();
        fichier.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                               QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    }

    // Puts the folder first on PATH (PATH set again, so that it comes last in the environment).
    void Active()
    {
        const QByteArray ancien = qgetenv("PATH");
        chemin_.reset(new VariableTemporaire("PATH", QByteArray()));
        qputenv("PATH", QFile::encodeName(dossier_.path()) + ":" + ancien);
        cheminActif_ = qgetenv("PATH");
    }

    QByteArray CheminActif() const { return cheminActif_; }
    QString Dossier() const { return dossier_.path(); }
    QString Journal(const QString& nom) const { return dossier_.filePath(nom + QStringLiteral(".log")); }
    QString Environnement(const QString& nom) const
    {
        return dossier_.filePath(nom + QStringLiteral(".env"));
    }

    // The names of the fakes run so far, in order.
    QStringList Ordre() const { return LisListe(JournalOrdre()); }
    // The arguments of every run so far, in order.
    QStringList Arguments(const QString& nom) const { return LisListe(Journal(nom)); }
    // The environment of the last run, name -> value.
    std::map<QString, QString> EnvironnementDe(const QString& nom) const
    {
        std::map<QString, QString> variables;
        for (const QString& entree : LisListe(Environnement(nom)))
        {
            const int egal = entree.indexOf(QLatin1Char('='));
            if (egal > 0)
                variables[entree.left(egal)] = entree.mid(egal + 1);
        }
        return variables;
    }

    // Waits (at most `ms`) until the fake has logged `nombre` arguments; for detached starts.
    bool AttendsArguments(const QString& nom, int nombre, int ms = 10000) const
    {
        QElapsedTimer minuterie;
        minuterie.start();
        while (Arguments(nom).size() < nombre)
        {
            if (minuterie.elapsed() > ms)
                return false;
            QThread::msleep(10);
        }
        return true;
    }

private:
    QString JournalOrdre() const { return dossier_.filePath(QStringLiteral("ordre.log")); }

    static QStringList LisListe(const QString& chemin)
    {
        QFile fichier(chemin);
        if (!fichier.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList liste;
        for (const QByteArray& element : fichier.readAll().split('\0'))
            liste.append(QString::fromUtf8(element));
        if (!liste.isEmpty())
            liste.removeLast(); // after the last NUL
        return liste;
    }

    QTemporaryDir dossier_;
    std::unique_ptr<VariableTemporaire> chemin_;
    QByteArray cheminActif_;
};
