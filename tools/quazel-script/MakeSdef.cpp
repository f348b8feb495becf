// Writes the scripting term file "QuazelScripting.sdef" from the scripting table: the application
// class with its properties bound to their keys and the commands bound to their classes, plus the
// get-URL event bound to the URL handler.
//
//   quazel-make-sdef <output file>

#include "app/scripting/ScriptingTable.h"
#include "platform/core/FileWriting.h"

#include <QTextStream>

#include <cstdio>

using namespace qz;

namespace {

// Turns &, <, > and the double quote into entities, so a term from the table cannot end its
// attribute early. Use it only inside double quotes: a single quote is left as it is.
QString attr(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

QString typeOf(const char *signature)
{
    const QByteArray sig(signature);
    // Comparing through QByteArray compares the characters; two const char pointers would compare
    // addresses. Any signature other than these two is declared an integer.
    if (sig == "s")
        return QStringLiteral("text");
    if (sig == "as")
        return QStringLiteral("list of text");
    return QStringLiteral("integer");
}

} // namespace

int main(int argc, char *argv[])
{
    // argc counts the program name, so 2 means exactly one argument. Wrong usage ends with 2, a
    // failed write with 1.
    if (argc != 2) {
        std::fputs("usage: quazel-make-sdef <output file>\n", stderr);
        return 2;
    }
    QString xml;
    QTextStream out(&xml);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<dictionary title=\"Quazel Pro Terminology\">\n"
           "  <suite name=\"Quazel Pro Suite\" code=\"Qzlk\" description=\"Settings and commands of Quazel Pro.\">\n"
           "    <class name=\"application\" code=\"capp\" description=\"The application.\">\n"
           "      <cocoa class=\"ImageWatermarkApp\"/>\n";
    int index = 0;
    // The codes come from the position in the table: the first property is Q001, the twelfth Q012.
    // Inserting or moving an entry renumbers those after it, while appending keeps the existing
    // codes. A property code has four characters, which leaves room for 999.
    for (const qz::scripting::PropertySpec &spec : qz::scripting::kProperties) {
        ++index;
        out << "      <property name=\"" << attr(spec.term) << "\" code=\""
            << QStringLiteral("Q%1").arg(index, 3, 10, QLatin1Char('0')) << "\" type=\"" << typeOf(spec.signature)
            << "\" access=\"" << (spec.writable() ? "rw" : "r") << "\">\n"
            << "        <cocoa key=\"" << attr(spec.key) << "\"/>\n"
            << "      </property>\n";
    }
    out << "    </class>\n";
    // Commands are numbered from 1 again; their prefix makes the eight characters a command code
    // needs, as in QzlkC001.
    index = 0;
    for (const qz::scripting::CommandSpec &spec : qz::scripting::kCommands) {
        ++index;
        out << "    <command name=\"" << attr(spec.term) << "\" code=\""
            << QStringLiteral("QzlkC%1").arg(index, 3, 10, QLatin1Char('0')) << "\">\n"
            << "      <cocoa class=\"" << attr(spec.className) << "\"/>\n";
        if (spec.parameter == qz::scripting::Parameter::OptionalText)
            out << "      <direct-parameter type=\"text\" optional=\"yes\"/>\n";
        out << "      <result type=\"integer\"/>\n"
            << "    </command>\n";
    }
    out << "    <command name=\"get URL\" code=\"GURLGURL\">\n"
           "      <cocoa class=\"URLHandlerCommand\"/>\n"
           "      <direct-parameter type=\"text\"/>\n"
           "    </command>\n"
           "  </suite>\n"
           "</dictionary>\n";
    out.flush();

    QString reason;
    if (!files::writeFile(QString::fromLocal8Bit(argv[1]), xml.toUtf8(), &reason)) {
        std::fprintf(stderr, "quazel-make-sdef: cannot write %s: %s\n", argv[1], qPrintable(reason));
        return 1;
    }
    return 0;
}
