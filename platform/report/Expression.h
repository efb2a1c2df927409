#pragma once
// Expressions of memo texts: [DS."Field"], <DS."Field">, [Obj.Text], [Obj.Value],
// [PAGE#], [TOTALPAGES#], <Line#>, SUM(...), arithmetic, mod, comparisons, and/or/not,
// and bare names that the report's value callback answers.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace korvel::report {

struct Node;
using NodePtr = std::shared_ptr<Node>;

struct Node {
    enum class Type { Literal, Field, ObjProp, Variable, Special, Unary, Binary, Call };
    Type type = Type::Literal;
    QVariant value; // literal
    QString a, b;   // dataset + field, object + property, variable name, operator, function
    std::vector<NodePtr> args;
};

// What an expression reads while it is evaluated. Each lookup sets ok = false when the
// name is unknown; evaluation then fails with that message.
class ExprContext {
public:
    virtual ~ExprContext() = default;
    virtual QVariant field(const QString& dataset, const QString& field, QString& error) = 0;
    virtual QVariant objectProperty(const QString& object, const QString& prop, QString& error) = 0;
    virtual QVariant variable(const QString& name, QString& error) = 0;
    virtual QVariant special(const QString& name, QString& error) = 0; // PAGE#, TOTALPAGES#, Line#
    virtual QVariant aggregate(const Node& call, QString& error) = 0;  // SUM, COUNT
};

NodePtr parseExpression(const QString& text, QString* error);
// Throws nothing: on failure returns an invalid QVariant and sets error.
QVariant evaluate(const Node& n, ExprContext& ctx, QString& error);
bool isAggregate(const Node& n);
void collectAggregates(const NodePtr& n, std::vector<NodePtr>& out);

// A memo text cut into literal parts and bracketed expressions.
struct TextPart {
    QString literal;
    NodePtr expr;
};
struct ParsedText {
    QString source;
    std::vector<TextPart> parts;
    bool hasExpressions() const;
};
ParsedText parseText(const QString& text, QString* error);

// Functions that higher layers give the templates ("EN_LETTRES(x)"). A function sets
// error to refuse its arguments. Names compare without case.
using ReportFunction = std::function<QVariant(const QVariantList& args, QString& error)>;
void registerReportFunction(const QString& name, ReportFunction fn);
bool hasReportFunction(const QString& name);

bool isNumber(const QVariant& v);
double toNumber(const QVariant& v);
bool isEmptyValue(const QVariant& v);

} // namespace korvel::report
