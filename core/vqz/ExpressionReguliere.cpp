#include "core/vqz/ExpressionReguliere.h"

#include "core/vqz/ChaineN.h"
#include "core/vqz/Exceptions.h"
#include "core/vqz/ListeC.h"
#include "core/vqz/Paire.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace vqz
{

namespace
{

[[noreturn]] void LanceEchecICU()
{
    throw exceptions::Exception(kUniChaineNulle, kUniChaineNulle);
}

// An ICU position as the answer of a query: -1 on error or when it does not fit.
int Position(std::int64_t valeur, UErrorCode statut)
{
    if (U_FAILURE(statut) || valeur < 0 || valeur > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(valeur);
}

const char16_t kTexteVide[1] = {0};

} // namespace

ExpressionReguliere::ExpressionReguliere(const ChaineN& source)
    : matcher(nullptr), motif(nullptr), texteValide(false)
{
    // The units are wrapped without copy; ICU keeps its own copy of the pattern text.
    const char16_t* unites = source.PreteUniCString();
    const std::uint64_t longueur = source.Longueur();
    if (longueur > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        LanceEchecICU();
    const icu::UnicodeString texte(false, unites ? unites : kTexteVide, static_cast<std::int32_t>(longueur));
    UParseError erreurAnalyse;
    UErrorCode statut = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compile(icu::RegexPattern::compile(texte, 0, erreurAnalyse, statut));
    if (U_FAILURE(statut) || !compile)
        LanceEchecICU();
    std::unique_ptr<icu::RegexMatcher> m(compile->matcher(statut));
    if (U_FAILURE(statut) || !m)
        LanceEchecICU();
    motif = compile.release();
    matcher = m.release();
}

ExpressionReguliere::ExpressionReguliere(const ExpressionReguliere& autre)
    : matcher(nullptr), motif(nullptr), texteValide(false)
{
    Copie(autre);
}

void ExpressionReguliere::Copie(const ExpressionReguliere& autre)
{
    if (!autre.matcher || !autre.motif)
        return;
    std::unique_ptr<icu::RegexPattern> clone(autre.motif->clone());
    if (!clone)
        LanceEchecICU();
    UErrorCode statut = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(clone->matcher(statut));
    if (U_FAILURE(statut) || !m)
        LanceEchecICU();
    motif = clone.release();
    matcher = m.release();
}

ExpressionReguliere& ExpressionReguliere::operator=(const ExpressionReguliere& autre)
{
    if (this == &autre)
        return *this;
    // Built first, so that a copy that fails leaves this expression as it was.
    ExpressionReguliere copie(autre);
    std::swap(matcher, copie.matcher);
    std::swap(motif, copie.motif);
    std::swap(texteValide, copie.texteValide);
    return *this;
}

ExpressionReguliere::ExpressionReguliere(ExpressionReguliere&& autre) noexcept
    : matcher(autre.matcher), motif(autre.motif), texteValide(autre.texteValide)
{
    autre.matcher = nullptr;
    autre.motif = nullptr;
    autre.texteValide = false;
}

ExpressionReguliere& ExpressionReguliere::operator=(ExpressionReguliere&& autre) noexcept
{
    if (this == &autre)
        return *this;
    delete matcher;
    delete motif;
    matcher = autre.matcher;
    motif = autre.motif;
    texteValide = autre.texteValide;
    autre.matcher = nullptr;
    autre.motif = nullptr;
    autre.texteValide = false;
    return *this;
}

ExpressionReguliere::~ExpressionReguliere()
{
    delete matcher;
    delete motif;
}

bool ExpressionReguliere::Execute(const ChaineN& texte, std::size_t debut)
{
    texteValide = false;
    if (!matcher)
        return false;
    const char16_t* unites = texte.PreteUniCString();
    const std::uint64_t longueur = texte.Longueur();
    UErrorCode statut = U_ZERO_ERROR;
    UText enveloppe = UTEXT_INITIALIZER;
    // The matcher keeps a shallow clone of the wrapper: the wrapper itself may go at once.
    utext_openUChars(&enveloppe, unites ? unites : kTexteVide,
                     unites ? static_cast<std::int64_t>(longueur) : 0, &statut);
    if (U_FAILURE(statut))
    {
        utext_close(&enveloppe);
        return false;
    }
    matcher->reset(&enveloppe);
    utext_close(&enveloppe);
    if (std::uint64_t(debut) > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return false;
    matcher->reset(static_cast<std::int64_t>(debut), statut);
    texteValide = U_SUCCESS(statut);
    return texteValide;
}

bool ExpressionReguliere::Trouve()
{
    if (!PeutChercher())
        return false;
    UErrorCode statut = U_ZERO_ERROR;
    const bool trouve = matcher->find(statut);
    return U_SUCCESS(statut) && trouve;
}

bool ExpressionReguliere::TrouveALaPos(std::size_t pos)
{
    if (!PeutChercher() || std::uint64_t(pos) > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return false;
    UErrorCode statut = U_ZERO_ERROR;
    const bool trouve = matcher->lookingAt(static_cast<std::int64_t>(pos), statut);
    return U_SUCCESS(statut) && trouve;
}

template <class F> int ExpressionReguliere::Requete(F requete) const
{
    if (!PeutChercher())
        return -1;
    UErrorCode statut = U_ZERO_ERROR;
    const std::int64_t valeur = requete(*matcher, statut);
    return Position(valeur, statut);
}

int ExpressionReguliere::DebutOccurrence() const
{
    return Requete([](const icu::RegexMatcher& m, UErrorCode& statut) { return m.start64(statut); });
}

int ExpressionReguliere::FinOccurrence() const
{
    return Requete([](const icu::RegexMatcher& m, UErrorCode& statut) { return m.end64(statut); });
}

int ExpressionReguliere::NombreGroupes() const
{
    return matcher ? matcher->groupCount() : -1;
}

int ExpressionReguliere::DebutOccurrenceGroupe(std::size_t groupe) const
{
    if (std::uint64_t(groupe) > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        return -1;
    const auto g = static_cast<std::int32_t>(groupe);
    return Requete([g](const icu::RegexMatcher& m, UErrorCode& statut) { return m.start64(g, statut); });
}

int ExpressionReguliere::FinOccurrenceGroupe(std::size_t groupe) const
{
    if (std::uint64_t(groupe) > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        return -1;
    const auto g = static_cast<std::int32_t>(groupe);
    return Requete([g](const icu::RegexMatcher& m, UErrorCode& statut) { return m.end64(g, statut); });
}

} // namespace vqz

namespace vqz
{

namespace
{

bool ChercheRegex(ExpressionReguliere& expression, const ChaineN& texte, ListeC<Paire>* liste,
                  std::uint64_t debut)
{
    // A start beyond the text finds nothing (ICU would otherwise be left without a position).
    if (debut > texte.Longueur())
        return false;
    if (!expression.Execute(texte, static_cast<std::size_t>(debut)))
        return false;
    if (!liste)
        return expression.Trouve();
    while (expression.Trouve())
    {
        const int d = expression.DebutOccurrence();
        const int f = expression.FinOccurrence();
        if (d < 0 || f < d)
            break;
        Paire p;
        p.debut = d;
        p.longueur = f - d;
        liste->Ajoute(p);
    }
    return !liste->EstVide();
}

} // namespace

bool ChaineN::ContientRegex(const ExpressionReguliere& expression, ListeC<Paire>* liste,
                            std::uint64_t debut) const
{
    // The search needs a matcher of its own: the caller's expression is left as it was.
    ExpressionReguliere copie(expression);
    return ChercheRegex(copie, *this, liste, debut);
}

bool ChaineN::ContientRegex(const ChaineN& motif, ListeC<Paire>* liste, std::uint64_t debut) const
{
    ExpressionReguliere expression(motif);
    return ChercheRegex(expression, *this, liste, debut);
}

// The list of matches that ContientRegex fills.
template class ListeC<Paire>;

} // namespace vqz
