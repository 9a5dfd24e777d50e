/*
 * Builds, copies and formats the value that describes one alert. The four-argument constructor
 * settles the title first and then normalises all three texts, so a default title goes through the
 * same replacements as a given one. The log line is built from the stored explanation, while the
 * exception text calls the virtual DonneExplication and so includes what a derived class adds.
 */
#include "core/alerte/DAlerteInfo.h"

#include "core/systeme/RoutinesGeneralesQt.h"

#include <QString>

bool DAlerteInfo::avecDecoration = false;

namespace
{

UniChaine Normalise(UniChaine const& texte)
{
    QString t = texte;
    t.replace(QLatin1Char('\''), QChar(0x2019));
    t.replace(QStringLiteral("\u00AB "), QStringLiteral("\u00AB\u00A0"));
    t.replace(QStringLiteral(" \u00BB"), QStringLiteral("\u00A0\u00BB"));
    // CR LF must go before the lone CR: in the other order "a", CR LF, "b" would end up with two
    // line feeds instead of one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return UniChaine(t);
}

UniChaine TitreParDefaut()
{
    if (DAlerteInfo::avecDecoration)
    {
        // The decoration text is created once and never changed.
        static const UniChaine decoration;
        return RoutinesGeneralesQt::DonneNomApplicationDecoray(decoration);
    }
    return UniChaine("Scribane 9");
}

} // namespace

DAlerteInfo::DAlerteInfo() : typeDialogue(kDialogueInconnu), titreParDefaut(true) {}

DAlerteInfo::DAlerteInfo(eTypeDialogue type, UniChaine const& m, UniChaine const& e, UniChaine const& t)
    : typeDialogue(type), message(m), explication(e), titre(t), titreParDefaut(true)
{
    if (!titre.EstVide())
        titreParDefaut = false;
    else
        titre = TitreParDefaut();
    message = Normalise(message);
    explication = Normalise(explication);
    titre = Normalise(titre);
}

// DonneExplication is called on the source through its virtual table, so the text is composed at
// the moment of the copy. The title flag survives if it was set in the source and avecDecoration
// is off at that moment.
DAlerteInfo::DAlerteInfo(DAlerteInfo const& autre)
    : typeDialogue(autre.DonneTypeDialogue()), message(autre.DonneMessage()),
      explication(autre.DonneExplication()), titre(autre.DonneTitreFenetre()),
      titreParDefaut(autre.titreParDefaut && !avecDecoration)
{
}

DAlerteInfo::~DAlerteInfo() = default;

UniChaine DAlerteInfo::DonneExplication() const
{
    return explication;
}

bool DAlerteInfo::EstNULL() const
{
    // With avecDecoration off, the four-argument constructor fills an empty title, so even an
    // unknown type with empty texts is not null when built that way.
    return typeDialogue == kDialogueInconnu && message.EstVide() && explication.EstVide() && titre.EstVide();
}

UniChaine DAlerteInfo::DonneEtiquetteJournal(eTypeDialogue type)
{
    switch (type)
    {
    case kDialogueInconnu:
        return UniChaine("(Inconnu)");
    case kDialogueQuestion:
        return UniChaine("(Question)");
    case kDialogueInformation:
        return UniChaine("(Information)");
    case kDialogueAttention:
    case kDialogueAvertissement:
        return UniChaine("(Attention)");
    case kDialogueAlerte:
        return UniChaine("(ALERTE)");
    case kDialogueIconeMaison:
        return UniChaine("(IconeMaison)");
    // The ephemeral (5) and progress (7) dialogs end up here, as does any number outside the
    // enumeration.
    default:
        return UniChaine("(Autre)");
    }
}

UniChaine DAlerteInfo::DonneMessagePourJournalisation() const
{
    const QString tab(QLatin1Char('\t'));
    return UniChaine(QString(DonneEtiquetteJournal(typeDialogue)) + tab + QString(message) + tab +
                     QString(explication) + tab);
}

UniChaine DAlerteInfo::DonneChainePourStdException() const
{
    return UniChaine(QString(message) + QLatin1Char(' ') + QString(DonneExplication()));
}
