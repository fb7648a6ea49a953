/*
 * Builds a form from its text description in two passes. The Parser first turns the whole text
 * into a tree of Nodes holding raw Values, so bad syntax fails before any control exists. Then
 * each node's kind and name are checked against the registered control kinds and the form class's
 * published table. Its control is created, stored in its field and given its properties through a
 * Reading, which converts each raw value as the setter asks. Every error is thrown as EFormError,
 * prefixed with the file name and line.
 */
#include "FormReader.h"

#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "Forms.h"
#include "Kinds.h"
#include "Published.h"

namespace vcl {

namespace {

// ------------------------------------------------------------- the text

struct Value {
    // A value as the grammar sees it. The setter decides later whether its type is acceptable.
    enum Type { Int, String, Ident, Set } type = Int;
    long long number = 0;
    std::string text;               // String, Ident
    std::vector<std::string> items; // Set
};

struct Property {
    std::string name;
    Value value;
    int line = 0;
};

struct Node {
    std::string name;
    std::string kind;
    int line = 0;
    std::vector<Property> properties;
    std::vector<Node> children;
};

class Parser {
public:
    Parser(const std::string& file, std::string_view text) : file_(file), text_(text) {}

    Node ParseRoot() {
        Skip();
        Node root = ParseObject();
        Skip();
        // Only blanks and comments may follow the root object's end.
        if (pos_ < text_.size()) Fail("text after the final 'end'");
        return root;
    }

    [[noreturn]] void Fail(const std::string& what) const { FailAt(line_, what); }
    [[noreturn]] void FailAt(int line, const std::string& what) const {
        throw EFormError(file_ + ":" + std::to_string(line) + ": " + what);
    }

private:
    Node ParseObject() {
        Node node;
        node.line = line_;
        if (Word() != "object") Fail("expected 'object'");
        node.name = Ident("an object name");
        Skip();
        if (Peek() != ':') Fail("expected ':' after the object name '" + node.name + "'");
        ++pos_;
        node.kind = Ident("a kind after '" + node.name + ":'");
        for (;;) {
            Skip();
            if (pos_ >= text_.size()) Fail("'end' missing for '" + node.name + "'");
            // The position and line are saved so that the recursive call can read a nested object
            // again from its keyword.
            const std::size_t save = pos_;
            const int saveLine = line_;
            const std::string word = Word();
            if (word == "end") return node;
            if (word == "object") {
                pos_ = save;
                line_ = saveLine;
                node.children.push_back(ParseObject());
                continue;
            }
            // An empty word here means a character that cannot begin a name.
            if (word.empty()) Fail(std::string("unexpected '") + Peek() + "'");
            Property p;
            p.name = word;
            p.line = saveLine;
            Skip();
            if (Peek() != '=') Fail("expected '=' after '" + word + "'");
            ++pos_;
            p.value = ParseValue(word);
            node.properties.push_back(std::move(p));
        }
    }

    Value ParseValue(const std::string& name) {
        Skip();
        const int startLine = line_;
        Value v;
        const char c = Peek();
        if (c == '\'') {
            v.type = Value::String;
            v.text = QuotedString();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            v.type = Value::Int;
            std::string digits;
            if (c == '-') digits += text_[pos_++];
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                digits += text_[pos_++];
            // A number has at most 10 characters, sign included, so stoll cannot overflow.
            // -999999999 and 9999999999 pass; -1234567890 fails.
            if (digits.empty() || digits == "-" || digits.size() > 10)
                Fail("bad number for '" + name + "'");
            v.number = std::stoll(digits);
        } else if (c == '[') {
            v.type = Value::Set;
            // Elements are separated by commas, with none before the first. [] is an empty set,
            // and a trailing comma fails as a missing element.
            ++pos_;
            for (;;) {
                Skip();
                if (Peek() == ']') { ++pos_; break; }
                if (!v.items.empty()) {
                    if (Peek() != ',') Fail("expected ',' or ']' in the set of '" + name + "'");
                    ++pos_;
                }
                v.items.push_back(Ident("a set element of '" + name + "'"));
            }
        } else {
            v.type = Value::Ident;
            v.text = Word();
            if (v.text.empty()) Fail("missing value for '" + name + "'");
        }
        // A value ends its line.
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r'))
            ++pos_;
        // Only spaces, tabs and a carriage return may follow a value, so a // comment after a
        // value fails. The error names the line where the value began.
        if (pos_ < text_.size() && text_[pos_] != '\n')
            FailAt(startLine, "unexpected text after the value of '" + name + "'");
        return v;
    }

    std::string QuotedString() {
        std::string out;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '\'') {
                // A doubled quote stands for one quote: 'it''s' reads as it's. A string may not
                // cross a line.
                if (pos_ < text_.size() && text_[pos_] == '\'') { out += '\''; ++pos_; continue; }
                return out;
            }
            out += c;
        }
    }

    std::string Ident(const std::string& what) {
        Skip();
        std::string w = Word();
        if (w.empty()) Fail("expected " + what);
        return w;
    }

    // An identifier, dotted names included; empty if none stands here.
    std::string Word() {
        Skip();
        std::string w;
        // A word starts with a letter or underscore and may go on with digits, underscores and
        // dots, so Picture.Resource is one word.
        if (pos_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                           text_[pos_] == '_' || text_[pos_] == '.'))
                w += text_[pos_++];
        return w;
    }

    // Returning '\0' at the end lets callers compare characters without checking the length.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void Skip() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Newlines are counted only here, which keeps line_ right for every error. A //
            // comment runs up to the newline, which the next turn of the loop counts.
            if (c == '\n') { ++line_; ++pos_; }
            else if (c == ' ' || c == '\t' || c == '\r') ++pos_;
            else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            else break;
        }
    }

    std::string file_;
    // This is a view, so the caller's text must stay alive while the parser runs.
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// ------------------------------------------------------------ the kinds

// A setting as the reader met it, handed to the control's setter.
class Reading final : public PropertyValue {
public:
    // One Reading is built for each property and lives only while that property is applied.
    Reading(const Parser& parser, TForm& form, const PublishedTable& table, const Node& node,
            const Property& property)
        : parser_(parser), form_(form), table_(table), node_(node), property_(property) {}

    [[noreturn]] void Fail(const std::string& what) const override {
        // Adds the object to the message, e.g. "'Left' takes a number for TPanel 'Panel1'", at the
        // property's own line.
        parser_.FailAt(property_.line, what + " for " + node_.kind + " '" + node_.name + "'");
    }
    const std::string& Name() const override { return property_.name; }
    long long Int() const override {
        if (property_.value.type != Value::Int) Fail("'" + property_.name + "' takes a number");
        return property_.value.number;
    }
    const std::string& String() const override {
        if (property_.value.type != Value::String) Fail("'" + property_.name + "' takes a 'string'");
        return property_.value.text;
    }
    bool Boolean() const override {
        const Value& v = property_.value;
        // Only the exact identifiers True and False are accepted; true or 1 fails.
        if (v.type == Value::Ident && v.text == "True") return true;
        if (v.type == Value::Ident && v.text == "False") return false;
        Fail("'" + property_.name + "' takes True or False");
    }
    int Enum(const std::map<std::string, int>& names) const override {
        const Value& v = property_.value;
        if (v.type == Value::Ident)
            if (auto it = names.find(v.text); it != names.end()) return it->second;
        Fail("unknown value for '" + property_.name + "'");
    }
    unsigned Flags(const std::map<std::string, unsigned>& names) const override {
        if (property_.value.type != Value::Set) Fail("'" + property_.name + "' takes a [set]");
        unsigned bits = 0;
        // Each element's bits are ORed in. An empty set gives 0, and an unknown element fails.
        for (const std::string& item : property_.value.items) {
            auto it = names.find(item);
            if (it == names.end()) Fail("unknown element '" + item + "' in '" + property_.name + "'");
            bits |= it->second;
        }
        return bits;
    }
    TNotifyEvent Handler() const override {
        const Value& v = property_.value;
        if (v.type != Value::Ident) Fail("'" + property_.name + "' takes a handler name");
        const PublishedTable::Method* m = table_.FindMethod(v.text);
        if (!m) Fail("no published handler '" + v.text + "' in " + table_.ClassName);
        // The handler is bound to the form being read, not to the control.
        return m->Bind(form_);
    }

private:
    const Parser& parser_;
    TForm& form_;
    const PublishedTable& table_;
    const Node& node_;
    const Property& property_;
};

void Apply(const Parser& parser, TForm& form, const PublishedTable& table, const Node& node,
           const PropertyTable& properties, TControl& control) {
    std::set<std::string> seen;
    for (const Property& p : node.properties) {
        // The Reading is built first, so even a duplicate property is reported at its own line
        // with the object's name. Properties are set in description order.
        const Reading value(parser, form, table, node, p);
        if (!seen.insert(p.name).second) value.Fail("'" + p.name + "' set twice");
        auto it = properties.find(p.name);
        if (it == properties.end()) value.Fail("unknown property '" + p.name + "'");
        it->second(control, value);
    }
}

void ReadChildren(const Parser& parser, TForm& form, const PublishedTable& table, const Node& node,
                  TWinControl& container, std::set<std::string>& names) {
    // Names go into one set for the whole form, root included, so no two objects anywhere share a
    // name.
    for (const Node& child : node.children) {
        auto fail = [&](const std::string& what) { parser.FailAt(child.line, what); };
        // A container that cannot hold controls fails only when it actually has children.
        if (!container.AcceptsControls())
            fail(node.kind + " '" + node.name + "' cannot hold controls");
        const ControlKind* kind = FindControlKind(child.kind);
        if (!kind)
            fail("unknown kind " + child.kind + " of '" + child.name + "'");
        if (!names.insert(child.name).second) fail("a second object named '" + child.name + "'");
        const PublishedTable::Field* field = table.FindField(child.name);
        if (!field) fail("no published field '" + child.name + "' in " + table.ClassName);
        // The description's kind must be exactly the field's declared kind.
        if (field->Kind != child.kind)
            fail("'" + child.name + "' is a " + child.kind + " here but a " + field->Kind + " in " + table.ClassName);

        // The control is created with the form as owner, whatever its parent. Its field is filled
        // before its properties are applied.
        TControl* control = kind->Create(&form);
        control->SetName(child.name);
        control->SetParent(&container);
        if (!field->Assign(form, control)) fail("cannot store '" + child.name + "'");
        Apply(parser, form, table, child, kind->Properties(), *control);
        if (auto* w = dynamic_cast<TWinControl*>(control))
            ReadChildren(parser, form, table, child, *w, names);
        else if (!child.children.empty())
            parser.FailAt(child.children.front().line, child.kind + " '" + child.name + "' cannot hold controls");
    }
}

}  // namespace

const PublishedTable::Field* PublishedTable::FindField(std::string_view name) const {
    // A linear search in which the first entry with the name wins.
    for (const Field& f : Fields)
        if (f.Name == name) return &f;
    return nullptr;
}

const PublishedTable::Method* PublishedTable::FindMethod(std::string_view name) const {
    for (const Method& m : Methods)
        if (m.Name == name) return &m;
    return nullptr;
}

void ReadForm(TForm& form, const PublishedTable& table) {
    Parser parser(table.Description.FileName, table.Description.Text);
    const Node root = parser.ParseRoot();
    if (root.kind != table.ClassName)
        parser.FailAt(root.line, "the description is of " + root.kind + ", not of " + table.ClassName);
    form.SetName(root.name);
    Apply(parser, form, table, root, TForm::Properties(), form);
    // The set is seeded with the root's name, so no child may reuse it.
    std::set<std::string> names{root.name};
    ReadChildren(parser, form, table, root, form, names);
    // Every published field must be matched by an object. Unmatched objects already failed above;
    // missing objects fail here, at the root's line.
    for (const PublishedTable::Field& f : table.Fields)
        if (!names.count(f.Name))
            parser.FailAt(root.line, "published field '" + f.Name + "' of " + table.ClassName +
                                         " has no object in the description");
}

}  // namespace vcl
