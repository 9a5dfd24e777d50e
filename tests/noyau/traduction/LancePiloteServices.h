/*
 * Starts the driver program, waits for it to end and turns what it prints into a map that tests
 * query by key, with an empty map on failure.
 */
#pragma once

// Runs pilote_services_traduction with the given arguments in a fresh environment (HOME, XDG and
// TMPDIR in a temporary folder; LANG as given, or unset) and gives its "key=value" lines.

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

inline QMap<QString, QString> LancePilote(QStringList const& arguments, const char* lang)
{
    QTemporaryDir maison;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), maison.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), maison.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("TMPDIR"), maison.path());
    // LC_ALL would take precedence over LANG, so it must go for the given language to count.
    env.remove(QStringLiteral("LC_ALL"));
    if (lang)
        env.insert(QStringLiteral("LANG"), QString::fromUtf8(lang));
    else
        env.remove(QStringLiteral("LANG"));
    QProcess pilote;
    pilote.setProcessEnvironment(env);
    pilote.start(QStringLiteral(PILOTE_SERVICES_TRADUCTION), arguments);
    QMap<QString, QString> sortie;
    if (!pilote.waitForFinished(30000) || pilote.exitStatus() != QProcess::NormalExit ||
        pilote.exitCode() != 0)
    {
        // Non-fatal, since the ASSERT macros need a function returning void; the caller goes on
        // with an empty map, so its lookups give empty strings.
        ADD_FAILURE() << "driver failed: " << pilote.readAllStandardError().constData();
        return sortie;
    }
    for (QString const& ligne : QString::fromUtf8(pilote.readAllStandardOutput()).split(QLatin1Char('\n')))
    {
        const int egal = ligne.indexOf(QLatin1Char('='));
        // Skips lines with no key, such as the empty one after the last line break; "a=b=c" gives
        // key a and value "b=c".
        if (egal > 0)
            sortie.insert(ligne.left(egal), ligne.mid(egal + 1));
    }
    return sortie;
}
