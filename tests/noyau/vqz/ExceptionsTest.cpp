// The toolkit's exceptions: fixed texts, and one root that is not std::exception.

#include "core/vqz/Exceptions.h"

#include <gtest/gtest.h>

#include <QDBusError>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace
{

using namespace vqz::exceptions;

QString T(char const* utf8)
{
    return QString::fromUtf8(utf8);
}

// The throw is wrapped in a function so that it happens inside the test's try block and with the
// exact type of the exception; a stored base object would have lost that type.
struct CasException
{
    char const* nom;
    std::function<void()> lance;
    QString message;
    QString explication;
};

// The "%1" in the bus message must come out unchanged. Replacing placeholders one after another
// would take it for one of its own once the message had been inserted.
const QDBusError kErreurBus(QDBusError::AccessDenied, QStringLiteral("refus\u00E9 %1"));
// Taken from the enumeration, so that the expected texts don't fix Qt's number for this error.
const QString kTypeBus = QString::number(static_cast<int>(QDBusError::AccessDenied));

std::vector<CasException> Table()
{
    const UniChaine x(QStringLiteral("explication"));
    // The lambdas capture x by value because they run after Table has returned. The numbers in the
    // expected texts are signed and 32 bits wide: 0x100000007 keeps its low half and shows as 7,
    // 0xFFFFFFFF shows as -1, and the window number 2147483648 as -2147483648.
    return {
        {"TableNonValide", [x] { throw TableNonValide(x); }, T("Table non valide"), "explication"},
        {"ErreurDeserialisation", [x] { throw ErreurDeserialisation(x); },
         T("Erreur de d\u00E9s\u00E9rialisation"), "explication"},
        {"OuvertureEchouee", [] { throw OuvertureEchouee(UniChaine()); }, T("Ouverture \u00E9chou\u00E9e"),
         ""},
        {"MemoireInsuffisante", [x] { throw MemoireInsuffisante(x); }, T("Memoire insuffisante"),
         "explication"},
        {"ValeurIndefinieIterateur", [] { throw ValeurIndefinieIterateur(); },
         T("Impossible d'acc\u00E9der \u00E0 la valeur dans l'it\u00E9rateur"),
         T("L'it\u00E9rateur doit \u00EAtre \u00E0 la fin.")},
        {"LiberationObjetImpossible", [] { throw LiberationObjetImpossible(); },
         T("Impossible de lib\u00E9rer l'objet dans l'espace m\u00E9moire"), ""},
        {"IndexHorsBorne", [] { throw IndexHorsBorne(5, 0, 2); }, T("L'index est hors limite"),
         "index=5 min=0 max=2"},
        // The maximum of an empty container is the count minus one.
        {"IndexHorsBorne_vide", [] { LanceIndexHorsBorne(0, 0, static_cast<std::uint64_t>(-1)); },
         T("L'index est hors limite"), "index=0 min=0 max=-1"},
        {"IndexHorsBorne_32bits", [] { LanceIndexHorsBorne(0x100000007ull, 0, 0xFFFFFFFFul); },
         T("L'index est hors limite"), "index=7 min=0 max=-1"},
        {"OperationInvalide", [] { throw OperationInvalide(); }, T("L'op\u00E9ration est invalide"), ""},
        {"PointeurInvalide", [] { throw PointeurInvalide(); },
         T("Violation d'acc\u00E8s \u00E0 la m\u00E9moire."), ""},
        {"ExceptionX11", [] { throw ExceptionX11(4242); },
         T("Op\u00E9ration ill\u00E9gale sur la fen\u00EAtre X11 # 4242"), ""},
        {"ExceptionX11_grand", [] { throw ExceptionX11(2147483648u); },
         T("Op\u00E9ration ill\u00E9gale sur la fen\u00EAtre X11 # -2147483648"), ""},
        // The name's own "%2" is no placeholder.
        {"ExceptionDBus_objet",
         [] { throw ExceptionDBus(ExceptionDBus::kEnregistrementObjet, QStringLiteral("/o%2"), kErreurBus); },
         T("Erreur DBus"), "Erreur " + kTypeBus + T(" a l'enregistrement de l'objet /o%2 : refus\u00E9 %1")},
        {"ExceptionDBus_service",
         []
         { throw ExceptionDBus(ExceptionDBus::kEnregistrementService, QStringLiteral("org.x"), kErreurBus); },
         T("Erreur DBus"), "Erreur " + kTypeBus + T(" a l'enregistrement du service org.x : refus\u00E9 %1")},
        {"ExceptionDBus_autre",
         [] {
             // A type other than the two registrations leaves the explanation empty: neither the
             // name nor the bus error appears in it.
             throw ExceptionDBus(static_cast<ExceptionDBus::eTypeException>(2), QStringLiteral("n"),
                                 kErreurBus);
         },
         T("Erreur DBus"), ""},
        {"ExceptionModuleScribane",
         []
         { throw ExceptionModuleScribane(UniChaine(QStringLiteral("m")), UniChaine(QStringLiteral("e"))); },
         "m", "e"},
        {"ExceptionApiDBus", [] { throw ExceptionApiDBus(QStringLiteral("appel %2"), -3); },
         T("Exception API DBus."), "appel %2 : code -3"},
    };
}

TEST(ExceptionsVqz, TextesFixesEtMessageComplet)
{
    for (auto const& cas : Table())
    {
        SCOPED_TRACE(cas.nom);
        // A function that throws nothing would pass through the try block without reaching a
        // handler; only this flag reports it.
        bool attrapee = false;
        // The std::exception handler has to come first. Were the root ever derived from
        // std::exception, this handler would take the exception and fail the test, whereas behind
        // the Exception handler it would not be reached.
        try
        {
            cas.lance();
        }
        catch (std::exception const&)
        {
            ADD_FAILURE() << "caught as std::exception";
        }
        catch (Exception const& e)
        {
            attrapee = true;
            EXPECT_EQ(QString(e.Message()), cas.message);
            EXPECT_EQ(QString(e.Explication()), cas.explication);
            // The separator stays even when the explanation is empty.
            EXPECT_EQ(QString(e.MessageComplet()), cas.message + " : " + cas.explication);
        }
        EXPECT_TRUE(attrapee);
    }
}

TEST(ExceptionsVqz, ApiDBusEstUneExceptionModuleScribane)
{
    // EXPECT_THROW also accepts derived types, so this holds as long as a handler for the module's
    // exception catches the API one.
    EXPECT_THROW(throw ExceptionApiDBus(QStringLiteral("t"), 1), ExceptionModuleScribane);
}

TEST(ExceptionsVqz, CopieParValeur)
{
    IndexHorsBorne original(1, 2, 3);
    IndexHorsBorne copie(original);
    EXPECT_EQ(QString(copie.MessageComplet()), QString(original.MessageComplet()));
    // Copying into the base type cuts off the derived part. The explanation has to survive this,
    // so it can't depend on a member or an override of IndexHorsBorne.
    Exception tranche = copie;
    EXPECT_EQ(QString(tranche.Explication()), QStringLiteral("index=1 min=2 max=3"));
}

} // namespace
