/*
 * Checks how a dialogue controller turns a button mask into the buttons of a message box, and how
 * it maps buttons to answer codes and back. The tests build a controller through the fixture, hold
 * only the box it made, and go back to the controller through the box. No box is run here: state
 * is read right after construction. The log line is checked apart, through a static function that
 * needs no box.
 */
#include "gui/dialogue/DDialogueAbs.h"
#include "core/alerte/DAlerteInfo.h"
#include "gui/dialogue/DMessageBox.h"
#include "tests/gui/dialogue/OutilsBoites.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace DDialogue;

namespace
{
const UniChaine kVide;

class DDialogueAbsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplicationPourWidgets(); }
    void TearDown() override { VideSuppressionsDifferees(); }

    // Default and escape come in as plain ints so that a test can pass a value that matches no
    // button, such as 0x2000.
    static std::unique_ptr<DMessageBox> Boite(unsigned int boutons, int defaut, int echap,
                                              UniChaine const& texte1 = UniChaine())
    {
        auto* controleur = new DDialogueAbs(
            nullptr, nullptr,
            DAlerteInfo(DAlerteInfo::kDialogueQuestion, UniChaine("M"), UniChaine(), UniChaine()), nullptr,
            boutons, static_cast<eBoutons>(defaut), static_cast<eBoutons>(echap), texte1, kVide, kVide, kVide,
            kVide);
        // Only the box is owned here. The controller goes with it, so a caller must not delete the
        // controller as well.
        return std::unique_ptr<DMessageBox>(controleur->DonneBoite());
    }
};
} // namespace

TEST_F(DDialogueAbsTest, LesBitsSansBoutonNAjoutentRien)
{
    struct Cas
    {
        char const* nom;
        unsigned int boutons;
        char const* texte1;
        int nombre;
    };
    // In the row "texte 1 vide" the bit is set but the label is empty, so only Ok remains and the
    // count is 1. With the label "Un" the same mask gives 2.
    const Cas cas[] = {
        {"0x2000 et 0x20000", 0x2000 | 0x20000 | kBoutonOk, "Un", 1},
        {"bits au-dela de 0x200000", 0x400000u | 0x80000000u | kBoutonOui, "Un", 1},
        {"texte 1 vide", kBoutonTexte1 | kBoutonOk, "", 1},
        {"texte 1", kBoutonTexte1 | kBoutonOk, "Un", 2},
        {"Continuer et Essayer", kBoutonContinuer | kBoutonEssayer, "", 2},
    };
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.nom);
        auto boite = Boite(c.boutons, 0, 0, UniChaine(c.texte1));
        EXPECT_EQ(boite->buttons().size(), c.nombre);
    }
    auto boite = Boite(kBoutonContinuer | kBoutonEssayer, 0, 0);
    EXPECT_EQ(boite->DonneControleur()->DonneBoutonSelonResultat(kBoutonContinuer)->text(),
              QStringLiteral("Continuer"));
    EXPECT_EQ(boite->DonneControleur()->DonneBoutonSelonResultat(kBoutonEssayer)->text(),
              QStringLiteral("Essayer"));
}

TEST_F(DDialogueAbsTest, DefautEtEchappementSurUnMemeBouton)
{
    auto boite = Boite(kBoutonOui | kBoutonNon, kBoutonNon, kBoutonNon);
    QPushButton* non = boite->DonneControleur()->DonneBoutonSelonResultat(kBoutonNon);
    EXPECT_EQ(boite->defaultButton(), non);
    EXPECT_EQ(boite->escapeButton(), non);
    // Neither role names a button of this box: No is not in the mask and 0x2000 creates none. Both
    // roles then stay null instead of falling back on Yes.
    auto sansRole = Boite(kBoutonOui, kBoutonNon, 0x2000);
    EXPECT_EQ(sansRole->defaultButton(), nullptr);
    EXPECT_EQ(sansRole->escapeButton(), nullptr);
}

TEST_F(DDialogueAbsTest, LaReponseDUnBoutonInconnuOuNul)
{
    auto boite = Boite(kBoutonOui, kBoutonOui, kBoutonOui);
    DDialogueAbs* controleur = boite->DonneControleur();
    QPushButton etranger;
    EXPECT_EQ(controleur->DonneResultatSelonBouton(nullptr), 0);
    EXPECT_EQ(controleur->DonneResultatSelonBouton(&etranger), 0);
    // A null button counts as Cancel here, even though the box has only Yes, while
    // DonneResultatSelonBouton answers 0 for the same null.
    EXPECT_EQ(controleur->ActualiseResultat(static_cast<QAbstractButton*>(nullptr)), kBoutonAnnuler);
    EXPECT_EQ(controleur->DonneBoutonSelonResultat(kBoutonNon), nullptr);
}

TEST_F(DDialogueAbsTest, LaLigneDeJournalNommeLaReponseEtNaPasDeSautDeLigne)
{
    const DAlerteInfo info(DAlerteInfo::kDialogueAttention, UniChaine("Ligne\r\nsuite\rfin"),
                           UniChaine("Expl\nication"), UniChaine());
    struct Cas
    {
        int reponse;
        char const* mot;
    };
    // Codes with a word are logged by that word, the others as a signed decimal: 0x400007 is
    // 4194304 + 7, hence 4194311.
    const Cas cas[] = {{1, "Ok"}, {2, "Annuler"},   {128, "Oui"},          {512, "Non"}, {2048, "Réessayer"},
                       {0, "0"},  {16384, "16384"}, {0x400007, "4194311"}, {-1, "-1"}};
    for (Cas const& c : cas)
    {
        SCOPED_TRACE(c.mot);
        const QString ligne = DDialogueAbs::DonneChaineMessagePourJournalisationStatique(
            c.reponse, info, UniChaine("GUID: {X}\n"));
        // Each line break becomes one tab, and the pair \r\n counts as one break:
        // "Ligne\r\nsuite\rfin" gives "Ligne", "suite" and "fin" with single tabs between. The
        // final tab is the newline that ended the GUID text.
        EXPECT_EQ(ligne,
                  QStringLiteral("Réponse=") + QString::fromUtf8(c.mot) +
                      QStringLiteral("\t(Attention)\tLigne\tsuite\tfin\tExpl\tication\t\tGUID: {X}\t"));
    }
}
