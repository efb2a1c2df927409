#include "platform/report/Expression.h"
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include <QDateTime>
#include <QHash>
#include <cmath>

namespace korvel::report {

namespace {

QHash<QString, ReportFunction>& functions() {
    static QHash<QString, ReportFunction> f;
    return f;
}

struct Token {
    enum Kind { End, Number, String, Quoted, Ident, Op } kind = End;
    QString text;
    double number = 0;
};

class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}
    QString error;

    std::vector<Token> run() {
        std::vector<Token> out;
        int i = 0;
        const int n = int(m_s.size());
        while (i < n) {
            const QChar c = m_s[i];
            if (c.isSpace()) {
                ++i;
            } else if (c.isDigit()) {
                int j = i;
                while (j < n && m_s[j].isDigit())
                    ++j;
                if (j + 1 < n && m_s[j] == '.' && m_s[j + 1].isDigit()) {
                    ++j;
                    while (j < n && m_s[j].isDigit())
                        ++j;
                }
                out.push_back({Token::Number, m_s.mid(i, j - i), m_s.mid(i, j - i).toDouble()});
                i = j;
            } else if (c == '\'' || c == '"') {
                QString t;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (m_s[j] == c) {
                        if (c == '\'' && j + 1 < n && m_s[j + 1] == '\'') {
                            t += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    t += m_s[j++];
                }
                if (!closed) {
                    error = QStringLiteral("guillemet non fermé");
                    return out;
                }
                out.push_back({c == '\'' ? Token::String : Token::Quoted, t, 0});
                i = j + 1;
            } else if (c.isLetter() || c == '_') {
                int j = i;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == '_'))
                    ++j;
                if (j < n && m_s[j] == '#') ++j;
                out.push_back({Token::Ident, m_s.mid(i, j - i), 0});
                i = j;
            } else {
                static const QStringList two = {"<=", ">=", "<>"};
                const QString p = m_s.mid(i, 2);
                if (two.contains(p)) {
                    out.push_back({Token::Op, p, 0});
                    i += 2;
                } else if (QStringLiteral("+-*/()=<>,.[]").contains(c)) {
                    out.push_back({Token::Op, QString(c), 0});
                    ++i;
                } else {
                    error = QStringLiteral("caractère inattendu « %1 »").arg(c);
                    return out;
                }
            }
        }
        out.push_back({Token::End, {}, 0});
        return out;
    }

private:
    QString m_s;
};

NodePtr make(Node::Type t, QString a = {}, QString b = {}) {
    auto n = std::make_shared<Node>();
    n->type = t;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

class Parser {
public:
    explicit Parser(std::vector<Token> t) : m_t(std::move(t)) {}
    QString error;

    NodePtr parse() {
        auto n = orExpr();
        if (error.isEmpty() && peek().kind != Token::End)
            fail(QStringLiteral("« %1 » inattendu").arg(peek().text));
        return error.isEmpty() ? n : nullptr;
    }

private:
    const Token& peek() const { return m_t[std::min(m_pos, m_t.size() - 1)]; }
    Token take() { return m_t[std::min(m_pos++, m_t.size() - 1)]; }
    bool isOp(const char* s) const { return peek().kind == Token::Op && peek().text == QLatin1String(s); }
    bool isWord(const char* s) const {
        return peek().kind == Token::Ident && peek().text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }
    void fail(const QString& e) {
        if (error.isEmpty()) error = e;
    }
    void expect(const char* op) {
        if (isOp(op))
            take();
        else
            fail(QStringLiteral("« %1 » attendu").arg(op));
    }
    NodePtr binary(const QString& op, NodePtr l, NodePtr r) {
        auto n = make(Node::Type::Binary, op);
        n->args = {std::move(l), std::move(r)};
        return n;
    }

    NodePtr orExpr() {
        auto l = andExpr();
        while (error.isEmpty() && isWord("or")) {
            take();
            l = binary("or", l, andExpr());
        }
        return l;
    }
    NodePtr andExpr() {
        auto l = notExpr();
        while (error.isEmpty() && isWord("and")) {
            take();
            l = binary("and", l, notExpr());
        }
        return l;
    }
    NodePtr notExpr() {
        if (isWord("not")) {
            take();
            auto n = make(Node::Type::Unary, "not");
            n->args = {notExpr()};
            return n;
        }
        return cmp();
    }
    NodePtr cmp() {
        auto l = add();
        static const QStringList ops = {"=", "<>", "<", ">", "<=", ">="};
        if (error.isEmpty() && peek().kind == Token::Op && ops.contains(peek().text)) {
            const QString op = take().text;
            l = binary(op, l, add());
        }
        return l;
    }
    NodePtr add() {
        auto l = mul();
        while (error.isEmpty() && (isOp("+") || isOp("-"))) {
            const QString op = take().text;
            l = binary(op, l, mul());
        }
        return l;
    }
    NodePtr mul() {
        auto l = unary();
        while (error.isEmpty() && (isOp("*") || isOp("/") || isWord("mod") || isWord("div"))) {
            const QString op = take().text.toLower();
            l = binary(op, l, unary());
        }
        return l;
    }
    NodePtr unary() {
        if (isOp("-")) {
            take();
            auto n = make(Node::Type::Unary, "-");
            n->args = {unary()};
            return n;
        }
        if (isOp("+")) take();
        return primary();
    }
    NodePtr reference(bool angled) {
        if (peek().kind != Token::Ident) {
            fail(QStringLiteral("nom attendu"));
            return nullptr;
        }
        const QString id = take().text;
        NodePtr n;
        if (id.endsWith('#')) {
            n = make(Node::Type::Special, id.toUpper());
        } else if (isOp(".")) {
            take();
            if (peek().kind == Token::Quoted)
                n = make(Node::Type::Field, id, take().text);
            else if (peek().kind == Token::Ident)
                n = make(Node::Type::ObjProp, id, take().text);
            else
                fail(QStringLiteral("champ attendu après « %1. »").arg(id));
        } else if (!angled && isOp("(")) {
            take();
            n = make(Node::Type::Call, id.toUpper());
            if (!isOp(")")) {
                n->args.push_back(orExpr());
                while (error.isEmpty() && isOp(",")) {
                    take();
                    if (peek().kind == Token::Ident && m_t[m_pos + 1].kind == Token::Op &&
                        (m_t[m_pos + 1].text == "," || m_t[m_pos + 1].text == ")"))
                        n->args.push_back(make(Node::Type::Literal, take().text)); // a band name
                    else
                        n->args.push_back(orExpr());
                }
            }
            expect(")");
            for (auto& a : n->args)
                if (a && a->type == Node::Type::Literal && !a->a.isEmpty()) a->value = a->a;
        } else if (id.compare("true", Qt::CaseInsensitive) == 0 ||
                   id.compare("false", Qt::CaseInsensitive) == 0) {
            n = make(Node::Type::Literal);
            n->value = id.compare("true", Qt::CaseInsensitive) == 0;
        } else {
            n = make(Node::Type::Variable, id);
        }
        if (angled) {
            // "<A."B">=0" lexes ">=": the first half closes the reference.
            if (isOp(">="))
                m_t[m_pos].text = "=";
            else if (isOp("<>") || !isOp(">"))
                fail(QStringLiteral("« > » attendu"));
            else
                take();
        }
        return n;
    }
    NodePtr primary() {
        const Token& t = peek();
        if (t.kind == Token::Number) {
            auto n = make(Node::Type::Literal);
            n->value = take().number;
            return n;
        }
        if (t.kind == Token::String) {
            auto n = make(Node::Type::Literal);
            n->value = take().text;
            return n;
        }
        if (isOp("(")) {
            take();
            auto n = orExpr();
            expect(")");
            return n;
        }
        if (isOp("[")) {
            take();
            auto n = orExpr();
            expect("]");
            return n;
        }
        if (isOp("<")) {
            take();
            return reference(true);
        }
        if (t.kind == Token::Ident) return reference(false);
        fail(t.kind == Token::End ? QStringLiteral("expression incomplète")
                                  : QStringLiteral("« %1 » inattendu").arg(t.text));
        take();
        return nullptr;
    }

    std::vector<Token> m_t;
    size_t m_pos = 0;
};

bool toBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumber(v)) return toNumber(v) != 0;
    const QString s = v.toString();
    return !s.isEmpty() && s.compare("false", Qt::CaseInsensitive) != 0 && s != "0";
}

int compare(const QVariant& l, const QVariant& r) {
    if (isNumber(l) && isNumber(r)) {
        const double a = toNumber(l), b = toNumber(r);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (l.typeId() == QMetaType::QDate || l.typeId() == QMetaType::QDateTime)
        return l.toDateTime() < r.toDateTime() ? -1 : (l.toDateTime() > r.toDateTime() ? 1 : 0);
    return l.toString().compare(r.toString(), Qt::CaseInsensitive);
}

} // namespace

bool isNumber(const QVariant& v) {
    return isNumberValue(v);
}

double toNumber(const QVariant& v) {
    if (v.typeId() == qMetaTypeId<korvel::Money>()) return v.value<korvel::Money>().toDouble();
    if (v.typeId() == qMetaTypeId<korvel::Decimal>()) return v.value<korvel::Decimal>().text.toDouble();
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().toDouble();
    return v.toDouble();
}

bool isEmptyValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    if (isNumber(v)) return false;
    return v.toString().trimmed().isEmpty();
}

NodePtr parseExpression(const QString& text, QString* error) {
    Lexer lx(text);
    auto toks = lx.run();
    if (!lx.error.isEmpty()) {
        if (error) *error = lx.error;
        return nullptr;
    }
    Parser p(std::move(toks));
    auto n = p.parse();
    if (!n && error) *error = p.error.isEmpty() ? QStringLiteral("expression vide") : p.error;
    return n;
}

bool isAggregate(const Node& n) {
    static const QStringList names = {"SUM", "COUNT", "MIN", "MAX", "AVG"};
    return n.type == Node::Type::Call && names.contains(n.a);
}

void collectAggregates(const NodePtr& n, std::vector<NodePtr>& out) {
    if (!n) return;
    if (isAggregate(*n)) {
        out.push_back(n);
        return;
    }
    for (const auto& a : n->args)
        collectAggregates(a, out);
}

QVariant evaluate(const Node& n, ExprContext& ctx, QString& error) {
    if (!error.isEmpty()) return {};
    switch (n.type) {
    case Node::Type::Literal:
        return n.value;
    case Node::Type::Field:
        return ctx.field(n.a, n.b, error);
    case Node::Type::ObjProp:
        return ctx.objectProperty(n.a, n.b, error);
    case Node::Type::Variable:
        return ctx.variable(n.a, error);
    case Node::Type::Special:
        return ctx.special(n.a, error);
    case Node::Type::Unary: {
        const QVariant v = evaluate(*n.args[0], ctx, error);
        if (n.a == "not") return !toBool(v);
        return -toNumber(v);
    }
    case Node::Type::Binary: {
        const QString& op = n.a;
        if (op == "and" || op == "or") {
            const bool l = toBool(evaluate(*n.args[0], ctx, error));
            if (op == "and" && !l) return false;
            if (op == "or" && l) return true;
            return toBool(evaluate(*n.args[1], ctx, error));
        }
        const QVariant l = evaluate(*n.args[0], ctx, error);
        const QVariant r = evaluate(*n.args[1], ctx, error);
        if (!error.isEmpty()) return {};
        if (op == "=") return compare(l, r) == 0;
        if (op == "<>") return compare(l, r) != 0;
        if (op == "<") return compare(l, r) < 0;
        if (op == ">") return compare(l, r) > 0;
        if (op == "<=") return compare(l, r) <= 0;
        if (op == ">=") return compare(l, r) >= 0;
        if (op == "+" && !(isNumber(l) || l.isNull()) && !(isNumber(r) || r.isNull()))
            return l.toString() + r.toString();
        if (op == "+" && (l.typeId() == QMetaType::QString || r.typeId() == QMetaType::QString))
            return l.toString() + r.toString();
        const double a = toNumber(l), b = toNumber(r);
        if (op == "+") return a + b;
        if (op == "-") return a - b;
        if (op == "*") return a * b;
        // A zero divisor in the data gives an empty value, not a broken template.
        if (op == "/") return b == 0 ? QVariant() : QVariant(a / b);
        if (op == "div") return b == 0 ? QVariant() : QVariant(double(std::trunc(a / b)));
        if (op == "mod") {
            const qint64 ib = qint64(std::trunc(b));
            return ib == 0 ? QVariant() : QVariant(double(qint64(std::trunc(a)) % ib));
        }
        error = QStringLiteral("opérateur inconnu %1").arg(op);
        return {};
    }
    case Node::Type::Call: {
        if (isAggregate(n)) return ctx.aggregate(n, error);
        if (n.a == "IIF" && n.args.size() == 3)
            return toBool(evaluate(*n.args[0], ctx, error)) ? evaluate(*n.args[1], ctx, error)
                                                            : evaluate(*n.args[2], ctx, error);
        const auto it = functions().constFind(n.a);
        if (it == functions().cend()) {
            error = QStringLiteral("fonction inconnue : %1").arg(n.a);
            return {};
        }
        QVariantList args;
        for (const auto& a : n.args) {
            args.append(a ? evaluate(*a, ctx, error) : QVariant());
            if (!error.isEmpty()) return {};
        }
        QVariant v = it.value()(args, error);
        if (!error.isEmpty()) error = QStringLiteral("%1 : %2").arg(n.a, error);
        return v;
    }
    }
    return {};
}

void registerReportFunction(const QString& name, ReportFunction fn) {
    functions().insert(name.toUpper(), std::move(fn));
}

bool hasReportFunction(const QString& name) {
    return functions().contains(name.toUpper());
}

bool ParsedText::hasExpressions() const {
    for (const auto& p : parts)
        if (p.expr) return true;
    return false;
}

ParsedText parseText(const QString& text, QString* error) {
    ParsedText out;
    out.source = text;
    QString lit;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (text[i] != '[') {
            lit += text[i++];
            continue;
        }
        // Find the matching bracket, skipping quoted parts.
        int depth = 0, j = i;
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[')
                ++depth;
            else if (c == ']' && --depth == 0)
                break;
        }
        if (j >= n) {
            if (error) *error = QStringLiteral("crochet non fermé dans « %1 »").arg(text);
            return out;
        }
        QString err;
        NodePtr e = parseExpression(text.mid(i + 1, j - i - 1), &err);
        if (!e) {
            if (error)
                *error = QStringLiteral("expression invalide [%1] : %2").arg(text.mid(i + 1, j - i - 1), err);
            return out;
        }
        if (!lit.isEmpty()) out.parts.push_back({lit, nullptr});
        lit.clear();
        out.parts.push_back({{}, e});
        i = j + 1;
    }
    if (!lit.isEmpty()) out.parts.push_back({lit, nullptr});
    return out;
}

} // namespace korvel::report
