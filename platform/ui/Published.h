// What a form class publishes: its description, and its controls and
// handlers by name, in declaration order. The form reader binds by these
// names and nothing else.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"

namespace vcl {

class TForm;

struct FormDescription {
    std::string FileName;  // named in error messages
    std::string_view Text;
};

class PublishedTable {
public:
    struct Field {
        std::string Name;
        std::string Kind;
        // Stores the control into the field; false when its kind differs.
        std::function<bool(TForm&, TComponent*)> Assign;
    };
    struct Method {
        std::string Name;
        std::function<TNotifyEvent(TForm&)> Bind;
    };

    std::string ClassName;
    FormDescription Description;
    std::vector<Field> Fields;
    std::vector<Method> Methods;

    const Field* FindField(std::string_view name) const;
    const Method* FindMethod(std::string_view name) const;
};

// Builds the table of form class F:
//   Publish<TFormX>("TFormX", description).Field("Button1", &TFormX::Button1)
//       .Method("Button1Click", &TFormX::Button1Click);
template <class F>
class Publish {
public:
    Publish(std::string className, FormDescription description) {
        table_.ClassName = std::move(className);
        table_.Description = std::move(description);
    }

    template <class C>
    Publish& Field(std::string name, C* F::*member) {
        table_.Fields.push_back({std::move(name), C::kClassName,
                                 [member](TForm& form, TComponent* c) {
                                     auto* typed = dynamic_cast<C*>(c);
                                     if (!typed) return false;
                                     static_cast<F&>(form).*member = typed;
                                     return true;
                                 }});
        return *this;
    }

    Publish& Method(std::string name, void (F::*method)(TObject*)) {
        table_.Methods.push_back({std::move(name), [method](TForm& form) -> TNotifyEvent {
                                      F* self = &static_cast<F&>(form);
                                      return [self, method](TObject* sender) {
                                          (self->*method)(sender);
                                      };
                                  }});
        return *this;
    }

    operator PublishedTable() const { return table_; }

private:
    PublishedTable table_;
};

}  // namespace vcl
