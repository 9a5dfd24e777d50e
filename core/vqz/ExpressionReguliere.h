#pragma once

// Regular expressions on the toolkit string, over ICU's pattern and matcher. Positions and
// lengths count UTF-16 units.

#include <unicode/uversion.h>

#include <cstddef>

U_NAMESPACE_BEGIN
class RegexMatcher;
class RegexPattern;
U_NAMESPACE_END

namespace vqz
{

class ChaineN;

// Owns one compiled pattern and one matcher made from it. The text given to Execute is not
// copied: it must stay alive and unchanged until the next Execute or the end of the expression.
class ExpressionReguliere
{
public:
    // Compiles the pattern (ICU's default flags: case-sensitive). A pattern that ICU refuses
    // throws vqz::exceptions::Exception with an empty message and explanation.
    explicit ExpressionReguliere(const ChaineN& motif);
    // The copy has the same pattern and no text until its next Execute.
    ExpressionReguliere(const ExpressionReguliere& autre);
    ExpressionReguliere& operator=(const ExpressionReguliere& autre);
    // The source is left empty: its searches answer false and its positions -1.
    ExpressionReguliere(ExpressionReguliere&& autre) noexcept;
    ExpressionReguliere& operator=(ExpressionReguliere&& autre) noexcept;
    ~ExpressionReguliere();

    // Gives the matcher the text and the position of the next search. False when ICU cannot use
    // them (a start beyond the text): the searches then answer false and the positions -1 until
    // the next Execute that succeeds.
    bool Execute(const ChaineN& texte, std::size_t debut);

    // The next match from the current position.
    bool Trouve();
    // Whether a match starts exactly at pos (it need not reach the end of the text).
    bool TrouveALaPos(std::size_t pos);

    // Start and end (one past the last unit) of the current match; -1 when there is none.
    int DebutOccurrence() const;
    int FinOccurrence() const;
    // Number of capturing parentheses of the pattern; -1 for an empty expression.
    int NombreGroupes() const;
    // Start and end of what capturing parentheses `groupe` (from 1) took in the current match;
    // -1 when they did not take part or do not exist.
    int DebutOccurrenceGroupe(std::size_t groupe) const;
    int FinOccurrenceGroupe(std::size_t groupe) const;

private:
    void Copie(const ExpressionReguliere& autre);
    bool PeutChercher() const { return matcher != nullptr && texteValide; }
    // One position query on the matcher: -1 without a valid text, on an ICU error or when the
    // value does not fit an int.
    template <class F> int Requete(F requete) const;

    icu::RegexMatcher* matcher;
    icu::RegexPattern* motif;
    // The matcher holds a text and a valid position (set by a successful Execute).
    bool texteValide;
};

} // namespace vqz
