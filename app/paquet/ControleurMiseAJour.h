#pragma once

#include "core/texte/UniChaine.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>

// The update package model: the ordered list of update steps, the update's description and
// reminder flag, its scripts, and the files and blocks through which it is written and read.
// One per process (Instance()); generation fills it and writes it, application reads it.
class ControleurMiseAJour
{
public:
    // One update step: a plain copyable value.
    class Action
    {
    public:
        // The kind of a step; the values are stored in the control file: never renumber.
        enum eActions : std::int32_t
        {
            kAucune = 0,
            kDetruitFichier = 1,
            kDetruitRepertoire = 2,
            kDifference = 3,
            kCreeRepertoire = 4,
            kCreeFichier = 5
        };

        // The names of the kinds, indexed by value.
        static const char eActionsStr[6][32];

        eActions type = kAucune;
        // Relative to the tree's root, "/" separators, no leading one; a folder's ends with "/".
        UniChaine chemin;
        // Qt permission flags of the new file.
        std::uint16_t permissions = 0;
        // Length of the patch in the data file.
        std::int32_t longueur = 0;
        std::int32_t tailleAvant = 0;
        std::int32_t tailleApres = 0;
        std::uint32_t crcAvant = 0;
        std::uint32_t crcApres = 0;
        // Offset of the patch from the start of the data file.
        std::int32_t position = 0;
        std::uint64_t reserve = 0;
    };

    // The process-wide model, made on first use (from the main thread) and kept to the end.
    static ControleurMiseAJour& Instance();

    // Tests build their own models; the tool only uses Instance().
    ControleurMiseAJour() = default;
    ControleurMiseAJour(ControleurMiseAJour const&) = delete;
    ControleurMiseAJour& operator=(ControleurMiseAJour const&) = delete;

    // Sorts the actions, writes the data file, then the control file (which stores the offsets
    // the data file fixes). False with a message when a file cannot be written in full, a patch
    // cannot be read back, or a file would reach 2 GiB.
    bool CreeMiseAJour(QString* message = nullptr);
    bool CreeFichierDonnees(QString* message = nullptr);
    bool CreeFichierControle(QString* message = nullptr);

    // The control file's bytes for the current model (scripts read from their files).
    // False with a message when a script cannot be read or the file would reach 2 GiB.
    bool DonneOctetsControle(QByteArray& octets, QString* message = nullptr) const;

    // Parses tamponControle (longueurControle - 4 bytes) into the actions and header fields and
    // checks it against tamponDonnees (longueurDonnees bytes). A control length of 0 reads the
    // self-contained form from the running executable instead. False refuses the package:
    // lengths that do not add up, a text or record running past the block, or an unsafe path;
    // both blocks are then released.
    bool LisDonnees(int longueurControle, int longueurDonnees);
    // The self-contained form read from the given file (the running executable for LisDonnees).
    bool LisFormeAutonome(QString const& cheminExecutable);

    // Copies the action under the cursor and moves on; false at the end of the list.
    bool DonneProchaineAction(Action& action);
    // Sum of tailleApres over all actions, wrapping on overflow.
    std::int32_t DonneSommeTaillesPost() const;

    void AjouteAction(Action::eActions type, UniChaine chemin, std::uint16_t permissions,
                      std::uint64_t reserve, std::int32_t tailleAvant, std::int32_t tailleApres,
                      std::int32_t crcAvant, std::int32_t crcApres, std::int32_t longueur,
                      std::int32_t position);

    // Writes the running executable, the control file, the data file and the trailer to
    // cheminMiseAJour. False with a message when a part cannot be read or the output written.
    bool CreeFichierMiseAJour(QString* message = nullptr);

    // Sorts by type ascending, then by patch length descending; stable.
    void TrieActions();

    // Run the pre-script (argument: the work folder) or the post-script (the work folder, then
    // the product folder) from a new file in "/tmp", removed afterwards. True when the script is
    // empty or exits with 0. Called from the apply worker, once the folders are known.
    bool ExecuteScriptPre();
    bool ExecuteScriptPost();

    // The patch file of an action in the work folder.
    QString DonneCheminPatch(Action const& action) const;

    std::list<Action> listeActions;
    // Cursor of DonneProchaineAction; end() counts as the end of the list.
    std::list<Action>::iterator actionCourante = listeActions.end();
    UniChaine repertoireTravail;
    // Generation: the patch file of an action, by action path, where the generator named it
    // (otherwise "<path>.bsdiff" in the work folder).
    QHash<QString, QString> fichiersPatchs;
    UniChaine cheminMiseAJour;
    UniChaine cheminControle;
    UniChaine cheminDonnees;
    UniChaine description;
    bool metsAJourScribane = false;
    UniChaine versionSource;
    UniChaine versionDestination;
    // Generation: script file paths (empty: none). After LisDonnees: the scripts' texts.
    UniChaine scriptPre;
    UniChaine scriptPost;
    // The control block without its leading length field, and the data block; owned.
    std::unique_ptr<char[]> tamponControle;
    std::unique_ptr<char[]> tamponDonnees;
    std::int64_t reserveControle = 0;
    std::int32_t sommeLongueurs = 0;

private:
    bool LisBlocControle(char const* bloc, int taille, int longueurDonnees);
    void LibereBlocs();
};
