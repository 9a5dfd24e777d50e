#pragma once

#include "core/texte/UniChaine.h"

#include <QDBusError>
#include <QString>

#include <cstdint>

namespace vqz
{
namespace exceptions
{

// Root of the toolkit's exceptions: a message and an explanation. Deliberately not derived from
// std::exception. The messages are fixed French texts, never translated.
class Exception
{
public:
    Exception(UniChaine const& message, UniChaine const& explication);
    virtual ~Exception();

    UniChaine Message() const;
    UniChaine Explication() const;
    // message, " : ", explanation (the separator stays when the explanation is empty).
    UniChaine MessageComplet() const;

protected:
    UniChaine message;
    UniChaine explication;
};

class TableNonValide : public Exception
{
public:
    explicit TableNonValide(UniChaine const& explication = kUniChaineNulle);
    ~TableNonValide() override;
};

class ErreurDeserialisation : public Exception
{
public:
    explicit ErreurDeserialisation(UniChaine const& explication = kUniChaineNulle);
    ~ErreurDeserialisation() override;
};

class OuvertureEchouee : public Exception
{
public:
    explicit OuvertureEchouee(UniChaine const& explication = kUniChaineNulle);
    ~OuvertureEchouee() override;
};

class MemoireInsuffisante : public Exception
{
public:
    explicit MemoireInsuffisante(UniChaine const& explication = kUniChaineNulle);
    ~MemoireInsuffisante() override;
};

class ValeurIndefinieIterateur : public Exception
{
public:
    ValeurIndefinieIterateur();
    ~ValeurIndefinieIterateur() override;
};

class LiberationObjetImpossible : public Exception
{
public:
    LiberationObjetImpossible();
    ~LiberationObjetImpossible() override;
};

// Explanation "index=I min=A max=B"; each number written from its low 32 bits as a signed
// value, so a maximum of -1 (an empty container) reads -1.
class IndexHorsBorne : public Exception
{
public:
    IndexHorsBorne(std::uint64_t index, std::uint64_t minimum, std::uint64_t maximum);
    ~IndexHorsBorne() override;
};

class OperationInvalide : public Exception
{
public:
    OperationInvalide();
    ~OperationInvalide() override;
};

class PointeurInvalide : public Exception
{
public:
    PointeurInvalide();
    ~PointeurInvalide() override;
};

class ExceptionX11 : public Exception
{
public:
    explicit ExceptionX11(std::uint64_t idFenetre);
    ~ExceptionX11() override;
};

class ExceptionDBus : public Exception
{
public:
    enum eTypeException
    {
        kEnregistrementObjet = 0,
        kEnregistrementService = 1
    };

    ExceptionDBus(eTypeException type, QString const& nom, QDBusError const& erreur);
    ~ExceptionDBus() override;

protected:
    std::int32_t type;
    QString nom;
    QDBusError erreur;
};

class ExceptionModuleScribane : public Exception
{
public:
    ExceptionModuleScribane(UniChaine const& message, UniChaine const& explication);
    ~ExceptionModuleScribane() override;
};

class ExceptionApiDBus : public ExceptionModuleScribane
{
public:
    ExceptionApiDBus(QString const& texte, int code);
    ~ExceptionApiDBus() override;
};

// The one throwing point of the toolkit's indexed accessors.
[[noreturn]] void LanceIndexHorsBorne(std::uint64_t index, std::uint64_t minimum, std::uint64_t maximum);

} // namespace exceptions
} // namespace vqz
