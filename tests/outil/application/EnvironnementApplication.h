#pragma once

// The apply road of one test confined to its temporary folder: the scratch root, the scripts'
// folder, HOME and the menus' configuration folder point into it, and the desktop commands that
// the menu installation runs are logging fakes. A Qt core application exists for the worker's
// event loop.

#include "app/application/ApplicateurMiseAJourThreadTraitement_p.h"
#include "app/application/TraitementsCommun.h"
#include "app/application/TraitementsCommun_p.h"
#include "app/paquet/ScriptsMiseAJour_p.h"

#include "tests/commun/OutilsTests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

class EnvironnementApplication
{
public:
    EnvironnementApplication()
        : home("HOME", QFile::encodeName(base.path() + QStringLiteral("/home"))),
          xdg("XDG_CONFIG_DIRS", QFile::encodeName(base.path() + QStringLiteral("/xdg")))
    {
        static int argc = 1;
        static char nom[] = "test_outil";
        static char* argv[] = {nom, nullptr};
        if (!QCoreApplication::instance())
            static QCoreApplication application(argc, argv);
        for (QString const& dossier : {QStringLiteral("/home"), QStringLiteral("/xdg"),
                                       QStringLiteral("/vartmp"), QStringLiteral("/tmp")})
            QDir().mkpath(base.path() + dossier);
        ApplicateurPrive::RacineVarTmp() = QFile::encodeName(VarTmp() + QLatin1Char('/'));
        ScriptsMiseAJour::DossierScripts() = QFile::encodeName(Tmp());
        TraitementsCommunPrive::PauseEntreEssaisMs() = 1000;
        commandes.Ajoute(QStringLiteral("xdg-icon-resource"), false);
        commandes.Ajoute(QStringLiteral("xdg-desktop-menu"), false);
        commandes.Active();
        TraitementsCommun::Detruis();
    }
    ~EnvironnementApplication() { TraitementsCommun::Detruis(); }

    QString Base() const { return base.path(); }
    QString VarTmp() const { return base.path() + QStringLiteral("/vartmp"); }
    QString Tmp() const { return base.path() + QStringLiteral("/tmp"); }
    // The product folder of an installation under the test's "opt".
    QString Produit() const { return base.path() + QStringLiteral("/opt/Velbor/Scribane9"); }

    // The folder handler set on that product, as the front end leaves it before the worker.
    TraitementsCommun* Dossiers() const
    {
        TraitementsCommun* const dossiers = TraitementsCommun::Instance();
        dossiers->repertoireScribane = Produit();
        dossiers->cheminExecutableScribane = Produit() + QStringLiteral("/Application/Bin64");
        dossiers->CalculeLesRepertoires();
        return dossiers;
    }

private:
    QTemporaryDir base;
    VariableTemporaire home;
    VariableTemporaire xdg;
    CommandesFactices commandes;
};
