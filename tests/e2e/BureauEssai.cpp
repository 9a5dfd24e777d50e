// Kept apart from the tests: Xlib's macros (None, Bool, Status...) clash with GoogleTest.

#include "tests/e2e/BureauEssai.h"

#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Opens a connection of its own to the display, copies the window's pixels one by one into a
// QImage and saves them as PNG. A display that does not open, a window that is gone or empty, or a
// failed save gives false.
bool BureauEssai::CaptureFenetre(QString const& affichage, QString const& id, QString const& fichier)
{
    Display* const d = XOpenDisplay(affichage.toLatin1().constData());
    if (!d)
        return false;
    // Xlib's default handler ends the whole process on an error, such as a window closed
    // meanwhile.
    XErrorHandler const ancien = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window const fenetre = id.toULong();
    XWindowAttributes attributs;
    bool ok = false;
    if (XGetWindowAttributes(d, fenetre, &attributs) && attributs.width > 0 && attributs.height > 0)
    {
        if (XImage* const image = XGetImage(d, fenetre, 0, 0, unsigned(attributs.width),
                                            unsigned(attributs.height), AllPlanes, ZPixmap))
        {
            QImage copie(attributs.width, attributs.height, QImage::Format_RGB32);
            // Format_RGB32 wants the top byte at 0xFF.
            for (int y = 0; y < attributs.height; ++y)
                for (int x = 0; x < attributs.width; ++x)
                    copie.setPixel(x, y, QRgb(XGetPixel(image, x, y) | 0xFF000000u));
            XDestroyImage(image);
            ok = copie.save(fichier, "PNG");
        }
    }
    // Late errors arrive here, while the silent handler is still set.
    XSync(d, False);
    XSetErrorHandler(ancien);
    XCloseDisplay(d);
    return ok;
}
