#include "core/vqz/Exceptions.h"

namespace vqz
{
namespace exceptions
{

namespace
{

// Numbers in the texts are written from their low 32 bits read as a signed int, in decimal.
QString NombreEnTexte(std::uint64_t valeur)
{
    return QString::number(static_cast<std::int32_t>(static_cast<std::uint32_t>(valeur)));
}

UniChaine TexteFixe(char const* utf8)
{
    return UniChaine(QString::fromUtf8(utf8));
}

} // namespace

Exception::Exception(UniChaine const& message, UniChaine const& explication)
    : message(message), explication(explication)
{
}

Exception::~Exception() {}

UniChaine Exception::Message() const
{
    return message;
}

UniChaine Exception::Explication() const
{
    return explication;
}

UniChaine Exception::MessageComplet() const
{
    return UniChaine(QString(message) + QStringLiteral(" : ") + QString(explication));
}

TableNonValide::TableNonValide(UniChaine const& explication)
    : Exception(TexteFixe("Table non valide"), explication)
{
}
TableNonValide::~TableNonValide() {}

ErreurDeserialisation::ErreurDeserialisation(UniChaine const& explication)
    : Exception(TexteFixe("Erreur de désérialisation"), explication)
{
}
ErreurDeserialisation::~ErreurDeserialisation() {}

OuvertureEchouee::OuvertureEchouee(UniChaine const& explication)
    : Exception(TexteFixe("Ouverture échouée"), explication)
{
}
OuvertureEchouee::~OuvertureEchouee() {}

MemoireInsuffisante::MemoireInsuffisante(UniChaine const& explication)
    : Exception(TexteFixe("Memoire insuffisante"), explication)
{
}
MemoireInsuffisante::~MemoireInsuffisante() {}

ValeurIndefinieIterateur::ValeurIndefinieIterateur()
    : Exception(TexteFixe("Impossible d'accéder à la valeur dans l'itérateur"),
                TexteFixe("L'itérateur doit être à la fin."))
{
}
ValeurIndefinieIterateur::~ValeurIndefinieIterateur() {}

LiberationObjetImpossible::LiberationObjetImpossible()
    : Exception(TexteFixe("Impossible de libérer l'objet dans l'espace mémoire"), UniChaine())
{
}
LiberationObjetImpossible::~LiberationObjetImpossible() {}

IndexHorsBorne::IndexHorsBorne(std::uint64_t index, std::uint64_t minimum, std::uint64_t maximum)
    : Exception(TexteFixe("L'index est hors limite"),
                UniChaine(QStringLiteral("index=") + NombreEnTexte(index) + QStringLiteral(" min=") +
                          NombreEnTexte(minimum) + QStringLiteral(" max=") + NombreEnTexte(maximum)))
{
}
IndexHorsBorne::~IndexHorsBorne() {}

OperationInvalide::OperationInvalide() : Exception(TexteFixe("L'opération est invalide"), UniChaine()) {}
OperationInvalide::~OperationInvalide() {}

PointeurInvalide::PointeurInvalide() : Exception(TexteFixe("Violation d'accès à la mémoire."), UniChaine()) {}
PointeurInvalide::~PointeurInvalide() {}

ExceptionX11::ExceptionX11(std::uint64_t idFenetre)
    : Exception(
          UniChaine(QString::fromUtf8("Opération illégale sur la fenêtre X11 # ") + NombreEnTexte(idFenetre)),
          UniChaine())
{
}
ExceptionX11::~ExceptionX11() {}

namespace
{

UniChaine ExplicationDBus(ExceptionDBus::eTypeException type, QString const& nom, QDBusError const& erreur)
{
    QString modele;
    switch (type)
    {
    case ExceptionDBus::kEnregistrementObjet:
        modele = QStringLiteral("Erreur %3 a l'enregistrement de l'objet %1 : %2");
        break;
    case ExceptionDBus::kEnregistrementService:
        modele = QStringLiteral("Erreur %3 a l'enregistrement du service %1 : %2");
        break;
    default:
        return UniChaine();
    }
    // One substitution for all three, so that a "%2" inside the name stays as it is.
    return UniChaine(modele.arg(nom, erreur.message(), QString::number(static_cast<int>(erreur.type()))));
}

} // namespace

ExceptionDBus::ExceptionDBus(eTypeException type, QString const& nom, QDBusError const& erreur)
    : Exception(TexteFixe("Erreur DBus"), ExplicationDBus(type, nom, erreur)),
      type(static_cast<std::int32_t>(type)), nom(nom), erreur(erreur)
{
}
ExceptionDBus::~ExceptionDBus() {}

ExceptionModuleScribane::ExceptionModuleScribane(UniChaine const& message, UniChaine const& explication)
    : Exception(message, explication)
{
}
ExceptionModuleScribane::~ExceptionModuleScribane() {}

ExceptionApiDBus::ExceptionApiDBus(QString const& texte, int code)
    : ExceptionModuleScribane(TexteFixe("Exception API DBus."),
                              UniChaine(QStringLiteral("%1 : code %2").arg(texte, QString::number(code))))
{
}
ExceptionApiDBus::~ExceptionApiDBus() {}

void LanceIndexHorsBorne(std::uint64_t index, std::uint64_t minimum, std::uint64_t maximum)
{
    throw IndexHorsBorne(index, minimum, maximum);
}

} // namespace exceptions
} // namespace vqz
