#include "FormReader.h"

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Published.h"
#include "StdCtrls.h"

namespace vcl {

namespace {

// ------------------------------------------------------------- the text

struct Value {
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
            if (digits.empty() || digits == "-" || digits.size() > 10)
                Fail("bad number for '" + name + "'");
            v.number = std::stoll(digits);
        } else if (c == '[') {
            v.type = Value::Set;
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
        if (pos_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                           text_[pos_] == '_' || text_[pos_] == '.'))
                w += text_[pos_++];
        return w;
    }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void Skip() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') { ++line_; ++pos_; }
            else if (c == ' ' || c == '\t' || c == '\r') ++pos_;
            else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            else break;
        }
    }

    std::string file_;
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// ------------------------------------------------------------ the kinds

struct Context {
    const Parser& parser;
    TForm& form;
    const PublishedTable& table;
    const Node& node;
    const Property& property;

    [[noreturn]] void Fail(const std::string& what) const {
        parser.FailAt(property.line, what + " for " + node.kind + " '" + node.name + "'");
    }
    long long Int() const {
        if (property.value.type != Value::Int) Fail("'" + property.name + "' takes a number");
        return property.value.number;
    }
    const std::string& String() const {
        if (property.value.type != Value::String) Fail("'" + property.name + "' takes a 'string'");
        return property.value.text;
    }
    bool Bool() const {
        const Value& v = property.value;
        if (v.type == Value::Ident && v.text == "True") return true;
        if (v.type == Value::Ident && v.text == "False") return false;
        Fail("'" + property.name + "' takes True or False");
    }
    int Enum(const std::map<std::string, int>& names) const {
        const Value& v = property.value;
        if (v.type == Value::Ident)
            if (auto it = names.find(v.text); it != names.end()) return it->second;
        Fail("unknown value for '" + property.name + "'");
    }
    unsigned Flags(const std::map<std::string, unsigned>& names) const {
        if (property.value.type != Value::Set) Fail("'" + property.name + "' takes a [set]");
        unsigned bits = 0;
        for (const std::string& item : property.value.items) {
            auto it = names.find(item);
            if (it == names.end()) Fail("unknown element '" + item + "' in '" + property.name + "'");
            bits |= it->second;
        }
        return bits;
    }
    TNotifyEvent Handler() const {
        const Value& v = property.value;
        if (v.type != Value::Ident) Fail("'" + property.name + "' takes a handler name");
        const PublishedTable::Method* m = table.FindMethod(v.text);
        if (!m) Fail("no published handler '" + v.text + "' in " + table.ClassName);
        return m->Bind(form);
    }
};

using Setter = std::function<void(TControl&, const Context&)>;

struct Kind {
    std::function<TControl*(TForm&)> create;  // null for the form itself
    std::map<std::string, Setter> properties;
};

template <class C, class F>
Setter On(F f) {
    return [f](TControl& c, const Context& ctx) { f(static_cast<C&>(c), ctx); };
}

void AddControlProperties(Kind& k) {
    k.properties["Left"] = On<TControl>([](TControl& c, const Context& x) { c.SetLeft(static_cast<int>(x.Int())); });
    k.properties["Top"] = On<TControl>([](TControl& c, const Context& x) { c.SetTop(static_cast<int>(x.Int())); });
    k.properties["Width"] = On<TControl>([](TControl& c, const Context& x) { c.SetWidth(static_cast<int>(x.Int())); });
    k.properties["Height"] = On<TControl>([](TControl& c, const Context& x) { c.SetHeight(static_cast<int>(x.Int())); });
    k.properties["Caption"] = On<TControl>([](TControl& c, const Context& x) { c.SetCaption(x.String()); });
    k.properties["Enabled"] = On<TControl>([](TControl& c, const Context& x) { c.SetEnabled(x.Bool()); });
    k.properties["ParentFont"] = On<TControl>([](TControl& c, const Context& x) { c.SetParentFont(x.Bool()); });
    k.properties["Color"] = On<TControl>([](TControl& c, const Context& x) {
        c.SetColor(x.Enum({{"clBtnFace", clBtnFace}, {"clWindowText", clWindowText},
                           {"clBlack", clBlack}, {"clWhite", clWhite}}));
    });
    auto font = [](auto edit) {
        return On<TControl>([edit](TControl& c, const Context& x) {
            TFont f = c.Font();
            edit(f, x);
            c.SetFont(f);
        });
    };
    k.properties["Font.Name"] = font([](TFont& f, const Context& x) { f.Name = x.String(); });
    k.properties["Font.Height"] = font([](TFont& f, const Context& x) {
        const long long h = x.Int();
        if (h == 0 || h < -1000 || h > 1000) x.Fail("'Font.Height' out of range");
        f.Height = static_cast<int>(h);
    });
    k.properties["Font.Style"] = font([](TFont& f, const Context& x) {
        f.Style = x.Flags({{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                           {"fsStrikeOut", fsStrikeOut}});
    });
    k.properties["Font.Color"] = font([](TFont& f, const Context& x) {
        f.Color = x.Enum({{"clWindowText", clWindowText}, {"clBlack", clBlack}, {"clWhite", clWhite}});
    });
    k.properties["Font.Charset"] = font([](TFont& f, const Context& x) {
        f.Charset = x.Enum({{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"ANSI_CHARSET", 0}});
    });
}

void AddWinControlProperties(Kind& k) {
    AddControlProperties(k);
    k.properties["TabOrder"] = On<TWinControl>([](TWinControl& c, const Context& x) {
        if (x.Int() < 0 || x.Int() > 1000) x.Fail("'TabOrder' out of range");
        c.SetTabOrder(static_cast<int>(x.Int()));
    });
    k.properties["TabStop"] = On<TWinControl>([](TWinControl& c, const Context& x) { c.SetTabStop(x.Bool()); });
}

const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> kinds = [] {
        std::map<std::string, Kind> m;

        Kind form;
        AddWinControlProperties(form);
        form.properties.erase("TabOrder");
        form.properties.erase("TabStop");
        form.properties["ClientWidth"] = On<TForm>([](TForm& f, const Context& x) { f.SetClientWidth(static_cast<int>(x.Int())); });
        form.properties["ClientHeight"] = On<TForm>([](TForm& f, const Context& x) { f.SetClientHeight(static_cast<int>(x.Int())); });
        form.properties["Position"] = On<TForm>([](TForm& f, const Context& x) {
            f.SetPosition(static_cast<TPosition>(x.Enum({{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}})));
        });
        form.properties["BorderStyle"] = On<TForm>([](TForm& f, const Context& x) {
            f.SetBorderStyle(static_cast<TFormBorderStyle>(x.Enum(
                {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog}})));
        });
        form.properties["BorderIcons"] = On<TForm>([](TForm& f, const Context& x) {
            f.SetBorderIcons(x.Flags({{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize},
                                      {"biMaximize", biMaximize}, {"biHelp", biHelp}}));
        });
        form.properties["PixelsPerInch"] = On<TForm>([](TForm& f, const Context& x) {
            if (x.Int() < 24 || x.Int() > 960) x.Fail("'PixelsPerInch' out of range");
            f.SetPixelsPerInch(static_cast<int>(x.Int()));
        });
        form.properties["TextHeight"] = On<TForm>([](TForm& f, const Context& x) {
            if (x.Int() < 1 || x.Int() > 1000) x.Fail("'TextHeight' out of range");
            f.SetTextHeight(static_cast<int>(x.Int()));
        });
        form.properties["OnCreate"] = On<TForm>([](TForm& f, const Context& x) { f.OnCreate = x.Handler(); });
        m["TForm"] = std::move(form);

        Kind label;
        label.create = [](TForm& f) -> TControl* { return new TLabel(&f); };
        AddControlProperties(label);
        label.properties["AutoSize"] = On<TLabel>([](TLabel& l, const Context& x) { l.SetAutoSize(x.Bool()); });
        label.properties["ShowAccelChar"] = On<TLabel>([](TLabel& l, const Context& x) { l.SetShowAccelChar(x.Bool()); });
        m[TLabel::kClassName] = std::move(label);

        Kind button;
        button.create = [](TForm& f) -> TControl* { return new TButton(&f); };
        AddWinControlProperties(button);
        button.properties["Default"] = On<TButton>([](TButton& b, const Context& x) { b.SetDefault(x.Bool()); });
        button.properties["Cancel"] = On<TButton>([](TButton& b, const Context& x) { b.SetCancel(x.Bool()); });
        button.properties["ModalResult"] = On<TButton>([](TButton& b, const Context& x) {
            b.SetModalResult(x.Enum({{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}}));
        });
        button.properties["OnClick"] = On<TButton>([](TButton& b, const Context& x) { b.OnClick = x.Handler(); });
        m[TButton::kClassName] = std::move(button);

        Kind panel;
        panel.create = [](TForm& f) -> TControl* { return new TPanel(&f); };
        AddWinControlProperties(panel);
        auto bevel = std::map<std::string, int>{{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}};
        panel.properties["BevelOuter"] = On<TPanel>([bevel](TPanel& p, const Context& x) { p.SetBevelOuter(static_cast<TPanelBevel>(x.Enum(bevel))); });
        panel.properties["BevelInner"] = On<TPanel>([bevel](TPanel& p, const Context& x) { p.SetBevelInner(static_cast<TPanelBevel>(x.Enum(bevel))); });
        panel.properties["BevelWidth"] = On<TPanel>([](TPanel& p, const Context& x) {
            if (x.Int() < 1 || x.Int() > 100) x.Fail("'BevelWidth' out of range");
            p.SetBevelWidth(static_cast<int>(x.Int()));
        });
        m[TPanel::kClassName] = std::move(panel);

        Kind image;
        image.create = [](TForm& f) -> TControl* { return new TImage(&f); };
        AddControlProperties(image);
        image.properties.erase("Caption");
        image.properties["Stretch"] = On<TImage>([](TImage& i, const Context& x) { i.SetStretch(x.Bool()); });
        image.properties["Center"] = On<TImage>([](TImage& i, const Context& x) { i.SetCenter(x.Bool()); });
        image.properties["Picture.Resource"] = On<TImage>([](TImage& i, const Context& x) {
            auto picture = Platform().LoadPicture(x.String());
            if (!picture) x.Fail("no picture resource '" + x.String() + "'");
            i.SetPicture(std::move(picture));
        });
        m[TImage::kClassName] = std::move(image);
        return m;
    }();
    return kinds;
}

void Apply(const Parser& parser, TForm& form, const PublishedTable& table, const Node& node,
           const Kind& kind, TControl& control) {
    std::set<std::string> seen;
    for (const Property& p : node.properties) {
        const Context ctx{parser, form, table, node, p};
        if (!seen.insert(p.name).second) ctx.Fail("'" + p.name + "' set twice");
        auto it = kind.properties.find(p.name);
        if (it == kind.properties.end()) ctx.Fail("unknown property '" + p.name + "'");
        it->second(control, ctx);
    }
}

void ReadChildren(const Parser& parser, TForm& form, const PublishedTable& table, const Node& node,
                  TWinControl& container, std::set<std::string>& names) {
    for (const Node& child : node.children) {
        auto fail = [&](const std::string& what) { parser.FailAt(child.line, what); };
        if (!container.AcceptsControls())
            fail(node.kind + " '" + node.name + "' cannot hold controls");
        auto kind = Kinds().find(child.kind);
        if (kind == Kinds().end() || !kind->second.create)
            fail("unknown kind " + child.kind + " of '" + child.name + "'");
        if (!names.insert(child.name).second) fail("a second object named '" + child.name + "'");
        const PublishedTable::Field* field = table.FindField(child.name);
        if (!field) fail("no published field '" + child.name + "' in " + table.ClassName);
        if (field->Kind != child.kind)
            fail("'" + child.name + "' is a " + child.kind + " here but a " + field->Kind + " in " + table.ClassName);

        TControl* control = kind->second.create(form);
        control->SetName(child.name);
        control->SetParent(&container);
        if (!field->Assign(form, control)) fail("cannot store '" + child.name + "'");
        Apply(parser, form, table, child, kind->second, *control);
        if (auto* w = dynamic_cast<TWinControl*>(control))
            ReadChildren(parser, form, table, child, *w, names);
        else if (!child.children.empty())
            parser.FailAt(child.children.front().line, child.kind + " '" + child.name + "' cannot hold controls");
    }
}

}  // namespace

const PublishedTable::Field* PublishedTable::FindField(std::string_view name) const {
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
    Apply(parser, form, table, root, Kinds().at("TForm"), form);
    std::set<std::string> names{root.name};
    ReadChildren(parser, form, table, root, form, names);
    for (const PublishedTable::Field& f : table.Fields)
        if (!names.count(f.Name))
            parser.FailAt(root.line, "published field '" + f.Name + "' of " + table.ClassName +
                                         " has no object in the description");
}

}  // namespace vcl
