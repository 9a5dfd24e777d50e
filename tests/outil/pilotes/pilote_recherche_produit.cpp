// The product search when the product is not where the installation says: the alerts and the
// file dialog of the folder handler on the offscreen platform, answered by a timer. Arguments:
// the answers to give the file dialog in turn (an empty one closes it). Prints each alert's text
// and, at the end, the folders found.

#include "app/application/TraitementsCommun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace
{
void Ecris(const char* cle, QString texte)
{
    std::printf("%s=%s\n", cle, texte.replace(QLatin1Char('\n'), QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList reponses = application.arguments().mid(1);

    // Each box and each file dialog is answered once; the answer is typed into the dialog's name
    // field, as a user would (a name the filter hides too).
    QList<QPointer<QWidget>> repondus;
    QTimer minuteur;
    minuteur.setInterval(20);
    QObject::connect(
        &minuteur, &QTimer::timeout,
        [&]
        {
            for (QWidget* const fenetre : QApplication::topLevelWidgets())
            {
                if (!fenetre->isVisible() || repondus.contains(fenetre))
                    continue;
                if (auto* boite = qobject_cast<QMessageBox*>(fenetre))
                {
                    repondus << fenetre;
                    Ecris("alerte", boite->text());
                    if (!boite->buttons().isEmpty())
                        boite->buttons().first()->click();
                }
                else if (auto* dialogue = qobject_cast<QFileDialog*>(fenetre))
                {
                    repondus << fenetre;
                    Ecris("dialogue",
                          dialogue->windowTitle() + QLatin1Char('|') + dialogue->directory().absolutePath());
                    const QString reponse = reponses.isEmpty() ? QString() : reponses.takeFirst();
                    auto* const saisie = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    if (reponse.isEmpty() || !saisie)
                    {
                        dialogue->reject();
                        continue;
                    }
                    saisie->setText(reponse);
                    Ecris("choisi", dialogue->selectedFiles().join(QLatin1Char(',')));
                    static_cast<QDialog*>(dialogue)->done(QDialog::Accepted);
                }
            }
        });
    minuteur.start();

    TraitementsCommun* const dossiers = TraitementsCommun::Instance();
    dossiers->TrouverOuDemanderRepertoireScribane();
    Ecris("produit", dossiers->repertoireScribane);
    Ecris("executable", dossiers->cheminExecutableScribane);
    TraitementsCommun::Detruis();
    return 0;
}
