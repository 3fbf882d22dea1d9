/*
 * Joins the build constants with fixed wording into the program's identity and feedback texts, and
 * shows them through the dialog and launcher interfaces passed in. No state is kept, so each text
 * is put together afresh on every call.
 */
#include "logic/appearance/about.h"

#include "interfaces/documentlauncher.h"
#include "interfaces/messageboxes.h"
#include "tonvella/buildconfig.h"

namespace kiro {

QString About::companyText()
{
    return QStringLiteral("Tonvella by Pellworth (%1).").arg(QString::fromUtf8(tonvella::build::MakerWebAddress));
}

QString About::commentsText()
{
    return QStringLiteral("Random/playlist media player.  ") + QString::fromUtf8(tonvella::build::FeedbackAddress)
        + QStringLiteral(".  Last updated: 9 November 2004");
}

QString About::aboutText()
{
    // commentsText() ends at the year without a full stop; the one before "Version" closes that
    // sentence, so adding one there would double it.
    return companyText() + QLatin1Char(' ') + commentsText() + QStringLiteral(".  Version: ")
        + QString::fromUtf8(tonvella::build::Version);
}

QString About::feedbackTarget()
{
    return QStringLiteral("mailto:") + QString::fromUtf8(tonvella::build::FeedbackAddress)
        + QStringLiteral("?subject=Tonvella Feedback");
}

void About::showAbout(MessageBoxes &boxes)
{
    boxes.show(QStringLiteral("About Tonvella"), aboutText(), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Information);
}

QString About::noMailProgramText()
{
    // The subject is spelled out again here, so it must change together with the one in
    // feedbackTarget().
    return QStringLiteral("No mail program is set up to send feedback from Tonvella. Please write to ")
        + QString::fromUtf8(tonvella::build::FeedbackAddress)
        + QStringLiteral(" with the subject \"Tonvella Feedback\".");
}

void About::submitFeedback(DocumentLauncher &launcher, MessageBoxes &boxes, QWidget *owner)
{
    if (!launcher.RunDocument(owner, feedbackTarget()))
        boxes.show(QStringLiteral("Submit Feedback"), noMailProgramText(), MessageBoxes::Buttons::Ok,
                   MessageBoxes::Icon::Information);
}

} // namespace kiro
