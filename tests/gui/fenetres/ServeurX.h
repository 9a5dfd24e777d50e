#pragma once

// A bare X server of the test's own (Xvfb, display number chosen by the server), optionally with
// openbox as window manager, stopped with the object. DISPLAY is set to it while the object lives.

#include "tests/commun/OutilsTests.h"

#include <QProcess>
#include <QString>
#include <QThread>

#include <X11/Xlib.h>

#include <memory>

class ServeurX
{
public:
    explicit ServeurX(bool avecGestionnaire = false)
    {
        // A server that cannot be reached once started is replaced by a new one.
        for (int essai = 0; essai < 5 && affichage_.isEmpty(); ++essai)
        {
            Arrete(xvfb_);
            Demarre();
        }
        if (affichage_.isEmpty())
            return;
        variable_.reset(new VariableTemporaire("DISPLAY", affichage_));
        if (avecGestionnaire && !DemarreGestionnaire())
            affichage_.clear();
    }

    ~ServeurX()
    {
        Arrete(openbox_);
        Arrete(xvfb_);
    }

    bool Pret() const { return !affichage_.isEmpty(); }
    QByteArray Affichage() const { return affichage_; }
    qint64 PidServeur() const { return xvfb_.processId(); }

private:
    // -displayfd 1: the server writes the display number it took on its standard output.
    // -noreset: the server would reset (and refuse connections for a moment) each time its last
    // client leaves, and every routine call is a client that comes and goes.
    void Demarre()
    {
        // setpriv: the server ends with this process, even when a test dies before its destructor.
        xvfb_.setProgram(QStringLiteral("setpriv"));
        xvfb_.setArguments({QStringLiteral("--pdeathsig"), QStringLiteral("TERM"), QStringLiteral("--"),
                            QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("1"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset"),
                            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        xvfb_.setStandardErrorFile(QProcess::nullDevice());
        xvfb_.start();
        if (!xvfb_.waitForStarted(20000))
            return;
        QByteArray numero;
        while (!numero.contains('\n') && xvfb_.waitForReadyRead(20000))
            numero += xvfb_.readAllStandardOutput();
        numero = numero.trimmed();
        if (numero.isEmpty())
            return;
        const QByteArray affichage = ":" + numero;
        if (Display* connexion = XOpenDisplay(affichage.constData()))
        {
            XCloseDisplay(connexion);
            affichage_ = affichage;
        }
    }

    static void Arrete(QProcess& processus)
    {
        if (processus.state() == QProcess::NotRunning)
            return;
        processus.terminate();
        if (!processus.waitForFinished(10000))
        {
            processus.kill();
            processus.waitForFinished(10000);
        }
    }

    // openbox announces itself on the root window once it manages the screen.
    bool DemarreGestionnaire()
    {
        openbox_.setProgram(QStringLiteral("setpriv"));
        openbox_.setArguments({QStringLiteral("--pdeathsig"), QStringLiteral("TERM"), QStringLiteral("--"),
                               QStringLiteral("openbox"), QStringLiteral("--sm-disable")});
        openbox_.setStandardOutputFile(QProcess::nullDevice());
        openbox_.setStandardErrorFile(QProcess::nullDevice());
        openbox_.start();
        if (!openbox_.waitForStarted(20000))
            return false;
        Display* connexion = XOpenDisplay(affichage_.constData());
        if (!connexion)
            return false;
        const Atom verification = XInternAtom(connexion, "_NET_SUPPORTING_WM_CHECK", False);
        bool pret = false;
        for (int essai = 0; essai < 2000 && !pret; ++essai)
        {
            Atom type = None;
            int format = 0;
            unsigned long nombre = 0;
            unsigned long restant = 0;
            unsigned char* donnees = nullptr;
            if (XGetWindowProperty(connexion, DefaultRootWindow(connexion), verification, 0, 1, False,
                                   AnyPropertyType, &type, &format, &nombre, &restant, &donnees) == Success)
                pret = nombre > 0;
            if (donnees)
                XFree(donnees);
            if (!pret)
                QThread::msleep(10);
        }
        XCloseDisplay(connexion);
        return pret;
    }

    QProcess xvfb_;
    QProcess openbox_;
    QByteArray affichage_;
    std::unique_ptr<VariableTemporaire> variable_;
};
