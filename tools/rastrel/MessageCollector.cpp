/*
 * Joins messages into one text in arrival order, adding no separator.
 */
#include "tools/rastrel/MessageCollector.h"

namespace rastrel {

MessageCollector::MessageCollector()
{
    m_text.reserve(256);
}

void MessageCollector::append(const QString &message)
{
    m_text += message;
}

} // namespace rastrel
