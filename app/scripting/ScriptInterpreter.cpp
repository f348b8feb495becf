/*
 * Turns a script's text into a tree of statements and carries it out, in two steps: compile, then
 * execute. In compile, Lexer cuts the source into tokens grouped by logical line, and Parser makes
 * a Statement of each line except "end", nesting the bodies of tell and if. In execute, Runner
 * walks the tree, reaching properties through ImageWatermarkAppScripting and commands through
 * ScriptCommand::make. Each stage stops at its first error. A syntax error therefore means that
 * nothing ran, while an error during the run leaves the effects of earlier statements in place.
 */
#include "app/scripting/ScriptInterpreter.h"

#include "app/scripting/ImageWatermarkAppScripting.h"
#include "app/scripting/ScriptCommand.h"
#include "app/scripting/ScriptingTable.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <optional>

namespace qz::shell {

namespace {

// A free function, because the lexer, parser and runner are plain structs without a tr of their
// own; it puts their messages under one translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("ScriptInterpreter", text);
}

// ---- Reading the text into tokens ---------------------------------------------------------------------

struct Token {
    enum Type { Word, Text, Number, Symbol };
    Type type = Word;
    QString text;       // the word, the text's value, the symbol, or the number as written
    QVariant number;    // qint64 or double
    // Where the token starts. In a continued statement this can differ from the line of the first
    // token, so an error can point at the exact spot.
    int line = 0;
};

using Line = std::vector<Token>;

// Keeps a reference to the source, which must outlive the lexer. Line breaks are consumed through
// newline, because that is where the line count moves; skipping one by hand would shift the line
// numbers of later errors.
struct Lexer {
    const QString &source;
    qsizetype at = 0;
    int line = 1;
    std::vector<Line> lines;
    Line current;
    ScriptInterpreter::Error error;

    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a null character, which is no digit, letter or symbol, so the
        // callers can look ahead without checking bounds.
        return at + ahead < source.size() ? source.at(at + ahead) : QChar();
    }

    void endLine()
    {
        // Blank lines and lines with just a comment leave no entry. The parser relies on this when
        // it calls front and back on a line without testing for emptiness.
        if (!current.empty())
            lines.push_back(std::move(current));
        current.clear();
    }

    bool fail(int errorLine, const QString &message)
    {
        error = {errorLine, message};
        return false;
    }

    bool newline()
    {
        // "\r\n" counts as one line break; a lone "\r" or "\n" counts as one too.
        if (peek() == QLatin1Char('\r') && peek(1) == QLatin1Char('\n'))
            ++at;
        ++at;
        ++line;
        return true;
    }

    bool blockComment()
    {
        // Comments nest. In "(* a (* b *) c *)" the depth goes 1, 2, 1, 0, and the comment ends at
        // the second "*)". The starting line is kept because an unclosed comment is noticed at the
        // end of the source, far from its cause.
        const int start = line;
        int depth = 0;
        while (at < source.size()) {
            if (peek() == QLatin1Char('(') && peek(1) == QLatin1Char('*')) {
                ++depth;
                at += 2;
            } else if (peek() == QLatin1Char('*') && peek(1) == QLatin1Char(')')) {
                at += 2;
                if (--depth == 0)
                    return true;
            } else if (peek() == QLatin1Char('\n') || peek() == QLatin1Char('\r')) {
                // Just the line count moves here; endLine is not called. A comment that spans
                // lines therefore joins the code before and after it into one statement.
                newline();
            } else {
                ++at;
            }
        }
        return fail(start, tr("A comment that starts on line %1 is not closed.").arg(start));
    }

    bool text()
    {
        const int start = line;
        QString value;
        // Steps over the opening quote. The loop ends at the next quote that has no backslash
        // before it as an escape.
        ++at;
        while (at < source.size()) {
            const QChar c = peek();
            if (c == QLatin1Char('"')) {
                ++at;
                current.push_back({Token::Text, value, {}, start});
                return true;
            }
            if (c == QLatin1Char('\\')) {
                const QChar next = peek(1);
                if (next == QLatin1Char('"') || next == QLatin1Char('\\'))
                    value.append(next);
                else if (next == QLatin1Char('n'))
                    value.append(QLatin1Char('\n'));
                else if (next == QLatin1Char('t'))
                    value.append(QLatin1Char('\t'));
                else if (next == QLatin1Char('r'))
                    value.append(QLatin1Char('\r'));
                else
                    return fail(line, tr("Unknown escape \"\\%1\" in a text.").arg(next));
                at += 2;
                continue;
            }
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                // A text may run over several lines; it keeps its line feeds.
                value.append(QLatin1Char('\n'));
                // Called after the append, so "\r\n" in the source becomes a single line feed in
                // the value.
                newline();
                continue;
            }
            value.append(c);
            ++at;
        }
        return fail(start, tr("A text that starts on line %1 is not closed.").arg(start));
    }

    bool number()
    {
        const qsizetype start = at;
        if (peek() == QLatin1Char('-'))
            ++at;
        bool integral = true;
        while (peek().isDigit())
            ++at;
        // The point belongs to the number just when a digit follows. "1.5" is one token, while
        // "1." ends the number at 1 and leaves the point to run, which rejects it.
        if (peek() == QLatin1Char('.') && peek(1).isDigit()) {
            integral = false;
            ++at;
            while (peek().isDigit())
                ++at;
        }
        // The exponent needs a digit too, so "1e3" and "1e-3" are read whole. In "1e" the letter
        // stays unread and the check below reports it.
        if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
            && (peek(1).isDigit()
                || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && peek(2).isDigit()))) {
            integral = false;
            at += 2;
            while (peek().isDigit())
                ++at;
        }
        const QString written = source.mid(start, at - start);
        // A letter directly after the digits is an error, not the start of a new word: "12abc" is
        // reported as "12a".
        if (peek().isLetter() || peek() == QLatin1Char('_'))
            return fail(line, tr("Expected a number but found \"%1\".").arg(written + peek()));
        bool ok = false;
        QVariant value;
        // A whole number that fits stays a qint64, so 12 is stored as an integer and 12.0 as a
        // double. One beyond the range, such as 9223372036854775808, leaves ok false and is read
        // again as a double below.
        if (integral) {
            const qint64 whole = written.toLongLong(&ok);
            if (ok)
                value = whole;
        }
        if (!ok) {
            // Reached for fractions, exponents and integers that overflowed. A value such as 1e999
            // has no finite double and is refused.
            const double real = written.toDouble(&ok);
            if (!ok || !std::isfinite(real))
                return fail(line, tr("The number %1 is too large.").arg(written));
            value = real;
        }
        current.push_back({Token::Number, written, value, line});
        return true;
    }

    bool run()
    {
        // Each of these is a token of a single character. The brackets are listed too, so the
        // tests for "(*" and "*)" have to come before the lookup in this string.
        static const QString symbols = QStringLiteral("()=<>\u2264\u2265");
        while (at < source.size()) {
            const QChar c = peek();
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                endLine();
                newline();
            } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x00A0)) {
                ++at;
            } else if (c == QChar(0x00AC)) {   // "¬" continues the statement on the next line
                ++at;
                while (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\t'))
                    ++at;
                // Taking the break here, without endLine, is what continues the statement. Spaces
                // between the sign and the break are allowed, and one break is consumed for each
                // sign.
                if (peek() == QLatin1Char('\n') || peek() == QLatin1Char('\r'))
                    newline();
            } else if (c == QLatin1Char('-') && peek(1) == QLatin1Char('-')) {
                // This test comes before the one for numbers, so "--5" is a comment and not a
                // negative number. The line break is left for the loop, which ends the statement
                // there.
                while (at < source.size() && peek() != QLatin1Char('\n') && peek() != QLatin1Char('\r'))
                    ++at;
            } else if (c == QLatin1Char('(') && peek(1) == QLatin1Char('*')) {
                if (!blockComment())
                    return false;
            } else if (c == QLatin1Char('*') && peek(1) == QLatin1Char(')')) {
                return fail(line, tr("A comment is closed that was never opened."));
            } else if (c == QLatin1Char('"')) {
                if (!text())
                    return false;
            } else if (c.isDigit() || (c == QLatin1Char('-') && (peek(1).isDigit()))) {
                if (!number())
                    return false;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                const qsizetype start = at;
                while (peek().isLetterOrNumber() || peek() == QLatin1Char('_'))
                    ++at;
                current.push_back({Token::Word, source.mid(start, at - start), {}, line});
            } else if (symbols.contains(c)) {
                current.push_back({Token::Symbol, QString(c), {}, line});
                ++at;
            } else {
                return fail(line, tr("Unexpected character \"%1\".").arg(c));
            }
        }
        endLine();
        return true;
    }
};

// Keywords match in any case, but just as plain words: a quoted "then" is a text and does not end
// an if line.
bool isWord(const Token &token, const char *word)
{
    return token.type == Token::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString shown(const Token &token)
{
    return token.type == Token::Text ? QLatin1Char('"') + token.text + QLatin1Char('"') : token.text;
}

} // namespace

QString ScriptInterpreter::Error::description() const
{
    return line > 0 ? tr("line %1: %2").arg(line).arg(message) : message;
}

// ---- Statements ------------------------------------------------------------------------------------------

namespace {

// A value written in the script, or a property read with "get" (or by its term alone).
struct Operand {
    // Tells which fields count: for a property the term is looked up at run time and value stays
    // empty; for a literal value is set and term stays empty. written serves error messages in
    // both cases.
    bool isProperty = false;
    QString term;
    QVariant value;   // QString, qint64, double or bool
    QString written;
};

enum class Comparison { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

} // namespace

// One node of the tree for every kind of statement; kind decides which of the fields below are
// filled. A node owns the statements of its block through body.
struct ScriptInterpreter::Statement {
    enum Kind { Tell, If, Set, Get, Activate, Command };
    Kind kind = Get;
    int line = 0;
    QString term;        // the property or command term; Tell: the application's name
    Operand value;       // Set: the value; Command: the direct parameter when hasParameter
    bool hasParameter = false;
    Operand left;        // If
    Comparison comparison = Comparison::Equal;
    Operand right;
    std::vector<std::unique_ptr<Statement>> body;   // Tell and If
};

namespace {

using Statement = ScriptInterpreter::Statement;

QString joinWords(const Line &line, size_t from, size_t to)
{
    // Takes the half-open range from `from` to `to`. The single space evens out the script's own
    // spacing and continuations, so a term split over two lines is looked up like one on a single
    // line.
    QStringList words;
    for (size_t i = from; i < to; ++i)
        words.append(line[i].text);
    return words.join(QLatin1Char(' '));
}

// Answers no value for a word other than true and false. Parser::operand then reads it as a
// property, while an assignment reports an error.
std::optional<Operand> literal(const Token &token)
{
    Operand operand;
    operand.written = shown(token);
    if (token.type == Token::Text)
        operand.value = token.text;
    else if (token.type == Token::Number)
        operand.value = token.number;
    else if (isWord(token, "true"))
        operand.value = true;
    else if (isWord(token, "false"))
        operand.value = false;
    else
        return std::nullopt;
    return operand;
}

struct Parser {
    ScriptInterpreter::Error error;

    bool fail(int line, const QString &message)
    {
        error = {line, message};
        return false;
    }

    bool expectedEnd(const Line &line, size_t at)
    {
        return fail(line[at].line, tr("Expected end of line but found \"%1\".").arg(shown(line[at])));
    }

    // Words from `from` up to the first token that is not a plain word: a term.
    size_t termEnd(const Line &line, size_t from)
    {
        // Words such as "is" and "then" end a term because they belong to the condition: in "if
        // foo bar is not 3 then" the term is "foo bar". The result equals `from` when no term
        // starts there.
        size_t at = from;
        while (at < line.size() && line[at].type == Token::Word && !isWord(line[at], "is")
               && !isWord(line[at], "then"))
            ++at;
        return at;
    }

    bool operand(const Line &line, size_t &at, size_t end, Operand &out)
    {
        if (at >= end)
            return fail(line.back().line, tr("Expected a value or a property."));
        // Literals are tried first, so an operand that begins with true or false is a value and
        // not a property. On success `at` moves past what was read, which is how condition finds
        // the operator next.
        if (std::optional<Operand> value = literal(line[at])) {
            out = *value;
            ++at;
            return true;
        }
        if (isWord(line[at], "get"))
            ++at;
        // The limit `end` keeps the term within the part of the line that the caller handed over.
        const size_t stop = std::min(termEnd(line, at), end);
        // After a lone "get" the position may equal `end`, so the index is held at end - 1 and the
        // message names the last token of the range.
        if (stop == at)
            return fail(line[std::min(at, end - 1)].line,
                        tr("Expected a value or a property but found \"%1\".").arg(shown(line[std::min(at, end - 1)])));
        out.isProperty = true;
        out.term = joinWords(line, at, stop);
        out.written = out.term;
        at = stop;
        return true;
    }

    bool condition(const Line &line, Statement &statement)
    {
        // The caller has checked that the line starts with "if" and ends with "then", so there are
        // at least two tokens and token 0 can be skipped.
        size_t end = line.size() - 1;   // the "then"
        size_t at = 1;
        const bool bracketed = at < end && line[at].type == Token::Symbol && line[at].text == QLatin1String("(");
        if (bracketed) {
            // In "if (foo > 3) then" the tokens 1 and 5 are the brackets and 6 is "then". Moving
            // `at` to 2 and `end` to 5 leaves "foo > 3" to be read as if there were no brackets.
            if (!(line[end - 1].type == Token::Symbol && line[end - 1].text == QLatin1String(")")))
                return fail(line[end].line, tr("Expected \")\" before \"then\"."));
            ++at;
            --end;
        }
        if (!operand(line, at, end, statement.left))
            return false;
        if (at >= end)
            return fail(line[end].line, tr("Expected a comparison."));
        const Token &op = line[at];
        // Both words are consumed together; the test against `end` keeps the look at the second
        // word inside the condition.
        if (isWord(op, "is") && at + 1 < end && isWord(line[at + 1], "not")) {
            statement.comparison = Comparison::NotEqual;
            at += 2;
        } else if (op.type == Token::Symbol && op.text != QLatin1String("(") && op.text != QLatin1String(")")) {
            // With the brackets ruled out above, the sign that remains for the last branch is the
            // one for greater or equal.
            const QChar symbol = op.text.at(0);
            statement.comparison = symbol == QLatin1Char('=') ? Comparison::Equal
                : symbol == QLatin1Char('<')                  ? Comparison::Less
                : symbol == QLatin1Char('>')                  ? Comparison::Greater
                : symbol == QChar(0x2264)                     ? Comparison::LessOrEqual
                                                              : Comparison::GreaterOrEqual;
            ++at;
        } else {
            return fail(op.line, tr("Expected a comparison but found \"%1\".").arg(shown(op)));
        }
        if (!operand(line, at, end, statement.right))
            return false;
        // One comparison fills the whole condition, so anything after the right operand is an
        // error.
        if (at != end)
            return expectedEnd(line, at);
        return true;
    }

    // One line into a statement; blocks are opened and closed by the caller.
    bool statement(const Line &line, Statement &out)
    {
        const Token &first = line.front();
        // Set before any check, because the runner reports its errors with this line.
        out.line = first.line;
        if (first.type != Token::Word)
            return fail(first.line, tr("A statement can't begin with \"%1\".").arg(shown(first)));

        if (isWord(first, "tell")) {
            if (line.size() < 3 || !isWord(line[1], "application") || line[2].type != Token::Text)
                return fail(first.line, tr("Expected tell application \"name\"."));
            if (line.size() > 3)
                return expectedEnd(line, 3);
            out.kind = Statement::Tell;
            out.term = line[2].text;
            return true;
        }
        if (isWord(first, "if")) {
            if (!isWord(line.back(), "then") || line.size() < 2)
                return fail(line.back().line, tr("Expected \"then\" at the end of the if line."));
            out.kind = Statement::If;
            return condition(line, out);
        }
        // "set Status" is a command term, not an assignment.
        if (isWord(first, "set") && !scripting::findCommand(joinWords(line, 0, termEnd(line, 0)))) {
            // The first "to" divides the line, so a property term can't contain that word.
            size_t to = 1;
            while (to < line.size() && !isWord(line[to], "to"))
                ++to;
            if (to == line.size())
                return fail(first.line, tr("Expected \"to\" after the property."));
            // The words must run without a gap from "set" to "to". In "set foo 3 to 5" the "to" is
            // token 3, but the term ends at 2, so the line is refused.
            const size_t end = termEnd(line, 1);
            if (end == 1 || end < to)
                return fail(first.line, tr("Expected a property between \"set\" and \"to\"."));
            if (to + 1 >= line.size())
                return fail(first.line, tr("Expected a value after \"to\"."));
            // The value has to be a literal. "set foo to bar" fails here, because bar would be a
            // property and not a value.
            std::optional<Operand> value = literal(line[to + 1]);
            if (!value)
                return fail(first.line, tr("Expected a value after \"to\" but found \"%1\".").arg(shown(line[to + 1])));
            if (to + 2 < line.size())
                return expectedEnd(line, to + 2);
            out.kind = Statement::Set;
            out.term = joinWords(line, 1, to);
            out.value = *value;
            return true;
        }
        if (isWord(first, "get")) {
            const size_t end = termEnd(line, 1);
            if (end == 1)
                return fail(first.line, tr("Expected a property after \"get\"."));
            if (end < line.size())
                return expectedEnd(line, end);
            out.kind = Statement::Get;
            out.term = joinWords(line, 1, end);
            return true;
        }
        if (isWord(first, "activate")) {
            if (line.size() > 1)
                return expectedEnd(line, 1);
            out.kind = Statement::Activate;
            return true;
        }
        // A command term, with its direct parameter.
        const size_t end = termEnd(line, 0);
        // Whatever began with no keyword ends here, so a misspelt statement can still compile;
        // Runner::command reports an unknown term when it is reached.
        out.kind = Statement::Command;
        out.term = joinWords(line, 0, end);
        if (end < line.size()) {
            // A parameter is a quoted text or a number. Words have already gone into the term,
            // true and false included: "foo true" looks for a command of that name.
            std::optional<Operand> parameter = literal(line[end]);
            if (!parameter || line[end].type == Token::Word)
                return expectedEnd(line, end);
            if (end + 1 < line.size())
                return expectedEnd(line, end + 1);
            out.hasParameter = true;
            out.value = *parameter;
        }
        return true;
    }

    bool program(const std::vector<Line> &lines, std::vector<std::unique_ptr<Statement>> &top)
    {
        // Holds the list that new statements go into, with the innermost block last. It has one
        // more entry than `open`, because the top level is a list without a statement that opened
        // it.
        std::vector<std::vector<std::unique_ptr<Statement>> *> blocks{&top};
        std::vector<Statement *> open;
        for (const Line &line : lines) {
            const Token &first = line.front();
            // Handled before the statement parser, which would take "end" for a command term.
            if (isWord(first, "end")) {
                if (open.empty())
                    return fail(first.line, tr("\"end\" without a tell or an if to close."));
                Statement *block = open.back();
                const char *expected = block->kind == Statement::Tell ? "tell" : "if";
                // A bare "end" closes either kind of block. With a second word it has to fit the
                // innermost one, so "end tell" inside an open if is an error.
                if (line.size() > 2 || (line.size() == 2 && !isWord(line[1], expected)))
                    return fail(first.line, tr("Expected \"end %1\" but found \"%2\".")
                                                .arg(QLatin1String(expected), joinWords(line, 0, line.size())));
                open.pop_back();
                blocks.pop_back();
                continue;
            }
            auto statement = std::make_unique<Statement>();
            if (!this->statement(line, *statement))
                return false;
            // The plain pointer is taken before ownership moves into the list. It and the address
            // of its body stay valid while the lists grow, because the vectors hold pointers to
            // the statements and not the statements themselves.
            Statement *made = statement.get();
            blocks.back()->push_back(std::move(statement));
            if (made->kind == Statement::Tell || made->kind == Statement::If) {
                open.push_back(made);
                blocks.push_back(&made->body);
            }
        }
        if (!open.empty()) {
            // An open block means that at least one line was read, so both calls to back are
            // valid. The error stands at the last token, and its message names the line where the
            // innermost open block starts.
            const int last = lines.back().back().line;
            return fail(last, tr("Expected \"end %1\" for the block that starts on line %2.")
                                  .arg(QLatin1String(open.back()->kind == Statement::Tell ? "tell" : "if"))
                                  .arg(open.back()->line));
        }
        return true;
    }
};

// ---- Running ---------------------------------------------------------------------------------------------

struct Runner {
    // Both references belong to the caller of execute; the runner lives just for that call.
    ImageWatermarkAppScripting &scripting;
    const std::function<void()> &activate;
    ScriptInterpreter::Error error;
    int tellDepth = 0;

    bool fail(int line, const QString &message)
    {
        error = {line, message};
        return false;
    }

    // Guards set, get, activate and the commands. The condition of an if is evaluated without it.
    bool insideTell(const Statement &statement, const QString &what)
    {
        if (tellDepth > 0)
            return true;
        return fail(statement.line, tr("\"%1\" is not inside tell application \"%2\".")
                                        .arg(what, ScriptInterpreter::applicationName()));
    }

    const scripting::PropertySpec *property(int line, const QString &term)
    {
        const scripting::PropertySpec *spec = scripting::findProperty(term);
        // Records the error itself, so a caller that gets null simply returns false.
        if (!spec)
            fail(line, tr("The property \"%1\" is not known to %2.").arg(term, ScriptInterpreter::applicationName()));
        return spec;
    }

    // A value to compare: a number (truth values as 1 and 0) or a text.
    bool resolve(int line, const Operand &operand, QVariant &out)
    {
        QVariant value = operand.value;
        if (operand.isProperty) {
            const scripting::PropertySpec *spec = property(line, operand.term);
            if (!spec)
                return false;
            // Read at the moment of the comparison, so an if sees what earlier set statements
            // stored.
            value = scripting.value(spec->id);
        }
        switch (value.typeId()) {
        case QMetaType::QString:
            out = value;
            return true;
        case QMetaType::Bool:
            // Truth values join the numbers as 1.0 and 0.0, and the integer types become doubles
            // below. Compare then has two kinds to deal with, and true equals 1.
            out = value.toBool() ? 1.0 : 0.0;
            return true;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            out = value.toDouble();
            return true;
        default:
            return fail(line, tr("Can't compare the list \"%1\".").arg(operand.written));
        }
    }

    bool compare(const Statement &statement, bool &answer)
    {
        QVariant left;
        QVariant right;
        if (!resolve(statement.line, statement.left, left) || !resolve(statement.line, statement.right, right))
            return false;
        const bool texts = left.typeId() == QMetaType::QString;
        // A text and a number are simply unequal: "5" = 5 gives false and "5" is not 5 gives true.
        // Asking which is smaller has no answer and stops the script.
        if (texts != (right.typeId() == QMetaType::QString)) {
            if (statement.comparison == Comparison::Equal || statement.comparison == Comparison::NotEqual) {
                answer = statement.comparison == Comparison::NotEqual;
                return true;
            }
            return fail(statement.line,
                        tr("Can't compare %1 with %2.").arg(statement.left.written, statement.right.written));
        }
        int order = 0;
        if (texts) {
            // Texts compare without regard to case, so "PNG" equals "png". Either branch gives a
            // negative, zero or positive order, which the switch below turns into the answer.
            order = left.toString().compare(right.toString(), Qt::CaseInsensitive);
        } else {
            const double a = left.toDouble();
            const double b = right.toDouble();
            order = a < b ? -1 : (a > b ? 1 : 0);
        }
        switch (statement.comparison) {
        case Comparison::Equal: answer = order == 0; break;
        case Comparison::NotEqual: answer = order != 0; break;
        case Comparison::Less: answer = order < 0; break;
        case Comparison::Greater: answer = order > 0; break;
        case Comparison::LessOrEqual: answer = order <= 0; break;
        case Comparison::GreaterOrEqual: answer = order >= 0; break;
        }
        return true;
    }

    bool set(const Statement &statement)
    {
        if (!insideTell(statement, QStringLiteral("set ") + statement.term))
            return false;
        const scripting::PropertySpec *spec = property(statement.line, statement.term);
        if (!spec)
            return false;
        QString reason;
        // The literal goes over unconverted; whether its type suits the property is for setValue
        // to say. The reason text is used just for Refused, the other failures get their message
        // here.
        switch (scripting.setValue(spec->id, statement.value.value, &reason)) {
        case ImageWatermarkAppScripting::SetResult::Stored:
            return true;
        case ImageWatermarkAppScripting::SetResult::Refused:
            return fail(statement.line, reason);
        case ImageWatermarkAppScripting::SetResult::ReadOnly:
            return fail(statement.line, tr("The property \"%1\" can't be set.").arg(statement.term));
        case ImageWatermarkAppScripting::SetResult::WrongType:
            return fail(statement.line, tr("Can't make %1 into the type of \"%2\".")
                                            .arg(statement.value.written, statement.term));
        case ImageWatermarkAppScripting::SetResult::UnknownKey:
            break;
        }
        return fail(statement.line, tr("The property \"%1\" is not known to %2.")
                                        .arg(statement.term, ScriptInterpreter::applicationName()));
    }

    bool command(const Statement &statement)
    {
        if (!insideTell(statement, statement.term))
            return false;
        const scripting::CommandSpec *spec = scripting::findCommand(statement.term);
        if (!spec)
            return fail(statement.line, tr("The command \"%1\" is not known to %2.")
                                            .arg(statement.term, ScriptInterpreter::applicationName()));
        // A parameter the command doesn't take is an error, but a missing one is not: the command
        // then receives an empty text.
        if (statement.hasParameter && spec->parameter == scripting::Parameter::NoParameter)
            return fail(statement.line, tr("\"%1\" takes no parameter.").arg(statement.term));
        QString parameter;
        if (statement.hasParameter) {
            const QVariant &value = statement.value.value;
            // A number is passed on as it was written, so 1.50 arrives as "1.50" and not as "1.5".
            parameter = value.typeId() == QMetaType::QString ? value.toString() : statement.value.written;
        }
        std::unique_ptr<ScriptCommand> made =
            ScriptCommand::make(QString::fromLatin1(spec->className), scripting.controller(), parameter);
        if (!made)
            return fail(statement.line, tr("The command \"%1\" can't be run.").arg(statement.term));
        // Tests whether there is an answer, not its value: the usual answer 0 counts as success,
        // and no value means failure.
        if (!made->performDefaultImplementation()) {
            const QString text = made->scriptErrorString();
            return fail(statement.line, text.isEmpty() ? tr("The command \"%1\" failed.").arg(statement.term) : text);
        }
        return true;
    }

    bool run(const std::vector<std::unique_ptr<Statement>> &statements)
    {
        for (const std::unique_ptr<Statement> &statement : statements) {
            switch (statement->kind) {
            case Statement::Tell:
                // Checked when the statement is reached, so a script that addresses another
                // application compiles and fails here.
                if (statement->term.compare(ScriptInterpreter::applicationName(), Qt::CaseInsensitive) != 0)
                    return fail(statement->line, tr("Only the application \"%1\" can be told here, not \"%2\".")
                                                     .arg(ScriptInterpreter::applicationName(), statement->term));
                // Counts instead of setting a flag, so that leaving an inner tell doesn't end the
                // outer one. A failure returns without counting down, which does no harm because
                // the whole run stops with it.
                ++tellDepth;
                if (!run(statement->body))
                    return false;
                --tellDepth;
                break;
            case Statement::If: {
                bool answer = false;
                if (!compare(*statement, answer))
                    return false;
                // When the condition is false the body is not looked at, so an unknown property or
                // command in it goes unreported in this run.
                if (answer && !run(statement->body))
                    return false;
                break;
            }
            case Statement::Set:
                if (!set(*statement))
                    return false;
                break;
            case Statement::Get:
                // Checks that the property exists without reading it, because a script has nowhere
                // to receive the value.
                if (!insideTell(*statement, QStringLiteral("get ") + statement->term)
                    || !property(statement->line, statement->term))
                    return false;
                break;
            case Statement::Activate:
                if (!insideTell(*statement, QStringLiteral("activate")))
                    return false;
                // The callback may be empty; "activate" then succeeds and does nothing.
                if (activate)
                    activate();
                break;
            case Statement::Command:
                if (!command(*statement))
                    return false;
                break;
            }
        }
        return true;
    }
};

} // namespace

// Defined here and not in the header because Statement is complete only in this file, and
// destroying the owned statements needs the complete type.
ScriptInterpreter::ScriptInterpreter() = default;
ScriptInterpreter::~ScriptInterpreter() = default;

QString ScriptInterpreter::applicationName()
{
    return QStringLiteral("Quazel Pro");
}

bool ScriptInterpreter::compile(const QString &source)
{
    // The old script is dropped before the new one is read, so after a failed compile execute
    // refuses to run and doesn't fall back on the earlier script. An empty source compiles to no
    // statements and runs successfully.
    m_statements.clear();
    m_compiled = false;
    m_compileError = {};
    Lexer lexer{source};
    if (!lexer.run()) {
        m_compileError = lexer.error;
        return false;
    }
    Parser parser;
    if (!parser.program(lexer.lines, m_statements)) {
        // The parser fills m_statements directly, so a failure may leave the lines before the
        // error in it.
        m_statements.clear();
        m_compileError = parser.error;
        return false;
    }
    m_compiled = true;
    return true;
}

bool ScriptInterpreter::execute(ImageWatermarkAppScripting &scripting, const std::function<void()> &activate)
{
    // The statements are read and not changed during a run, so a compiled script can be executed
    // again; just the error of the previous run has to be cleared.
    m_executeError = {};
    if (!m_compiled) {
        m_executeError = {0, tr("The script is not compiled.")};
        return false;
    }
    Runner runner{scripting, activate, {}};
    if (!runner.run(m_statements)) {
        m_executeError = runner.error;
        return false;
    }
    return true;
}

} // namespace qz::shell
