/*
 * Copies the argument strings, builds a pointer table over the copies, and only then blanks the
 * addresses in the original memory.
 */
#include "app/desktop/ArgumentCopy.h"

#include <QRegularExpression>

#include <cstring>

namespace qz::shell {

ArgumentCopy::ArgumentCopy(int argc, char *argv[])
    : m_argc(argc)
{
    m_copies.reserve(size_t(argc));
    for (int i = 0; i < argc; ++i)
        m_copies.emplace_back(argv[i]);
    for (QByteArray &copy : m_copies)
        m_pointers.push_back(copy.data());
    // Ends the table with a null pointer, as main's argv does; argc does not count it.
    m_pointers.push_back(nullptr);
    for (int i = 1; i < argc; ++i) {
        if (isAddress(QString::fromLocal8Bit(argv[i])))
            std::memset(argv[i], 0, std::strlen(argv[i]));
    }
}

bool ArgumentCopy::isAddress(const QString &argument)
{
    // Asks for at least two characters before the colon, so "C:" is no address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(argument).hasMatch();
}

} // namespace qz::shell
