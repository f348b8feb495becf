#include "platform/ui/AlertButtons.h"

#include "platform/ui/UiLog.h"

#include <QCoreApplication>

namespace qz::ui {

namespace {

// The refusals, most preferred first: where an alert offers several, Escape answers the first
// found here ("Don't Replace" keeps the file and goes on; "Stop" ends the whole run).
const char *const kRefusals[] = {"Cancel", "No", "Don't Replace", "Discard", "Continue Editing", "Stop"};

// Choices that remove or give up something the user has.
const char *const kDestructive[] = {"Remove", "Delete", "Unlock & Delete", "Don't Save", "Replace"};

// Titles compared as read: case and a typographic apostrophe make no difference.
bool sameTitle(const QString &title, const char *text)
{
    return QString(title).replace(QChar(0x2019), QLatin1Char('\'')).trimmed().compare(QLatin1String(text), Qt::CaseInsensitive)
        == 0;
}

template<std::size_t N>
bool titleIn(const QString &title, const char *const (&texts)[N])
{
    for (const char *text : texts) {
        if (sameTitle(title, text))
            return true;
    }
    return false;
}

ButtonMeaning meaningOfTitle(const QString &title)
{
    if (titleIn(title, kRefusals))
        return ButtonMeaning::Cancelling;
    if (titleIn(title, kDestructive))
        return ButtonMeaning::Destructive;
    return ButtonMeaning::Affirmative;
}

struct Cancelling {
    int index = -1;   // -1: the request has no sound cancelling answer
    QString fault;
};

Cancelling findCancelling(const AlertRequest &request)
{
    const QStringList titles = buttonTitles(request);
    const int count = int(titles.size());
    if (request.escapeButton >= 0 && request.escapeButton < count) {
        if (count > 1 && meaningOfTitle(titles.at(request.escapeButton)) == ButtonMeaning::Destructive)
            return {-1, QStringLiteral("it names the destructive \"%1\" as the answer to Escape")
                            .arg(titles.at(request.escapeButton))};
        return {request.escapeButton, {}};
    }
    for (const char *refusal : kRefusals) {
        for (int i = 0; i < count; ++i) {
            if (sameTitle(titles.at(i), refusal))
                return {i, {}};
        }
    }
    if (count == 1)
        return {0, {}};
    return {-1, QStringLiteral("it offers a choice with no cancelling button (none named, none titled Cancel or a refusal)")};
}

// The answer to Escape of a request without a sound one, told in the log: its default when that
// destroys nothing, else the first button that does not.
AlertAnswer faultyRequestAnswer(const AlertRequest &request, const QString &fault)
{
    QZ_LOG(lcUi) << QStringLiteral("The alert \"%1\" has no sound answer for Escape: %2").arg(request.message.simplified(), fault);
    const QStringList titles = buttonTitles(request);
    const int fallback = defaultAnswer(request);
    if (meaningOfTitle(titles.at(fallback)) != ButtonMeaning::Destructive)
        return fallback;
    for (int i = 0; i < int(titles.size()); ++i) {
        if (meaningOfTitle(titles.at(i)) != ButtonMeaning::Destructive)
            return i;
    }
    return fallback;
}

} // namespace

QStringList buttonTitles(const AlertRequest &request)
{
    return request.buttons.isEmpty() ? QStringList{QCoreApplication::translate("Alert", "OK")} : request.buttons;
}

AlertAnswer defaultAnswer(const AlertRequest &request)
{
    return qBound(0, request.defaultButton, int(buttonTitles(request).size()) - 1);
}

AlertAnswer cancellingAnswer(const AlertRequest &request)
{
    const Cancelling found = findCancelling(request);
    QZ_ASSERT(found.index >= 0, return faultyRequestAnswer(request, found.fault));
    return found.index;
}

ButtonMeaning meaningOf(const AlertRequest &request, int index)
{
    const ButtonMeaning own = meaningOfTitle(buttonTitles(request).value(index));
    if (own != ButtonMeaning::Affirmative)
        return own;
    if (index == findCancelling(request).index && index != defaultAnswer(request))
        return ButtonMeaning::Cancelling;
    return ButtonMeaning::Affirmative;
}

QString cancellingAnswerFault(const AlertRequest &request)
{
    return findCancelling(request).fault;
}

} // namespace qz::ui
