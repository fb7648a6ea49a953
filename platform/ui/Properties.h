// How the settings of a form description reach a control. Each kind of
// control lists its settings beside its class (a PropertyTable); the form
// reader parses the text and calls the setter of each setting it meets.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Classes.h"

namespace vcl {

class TControl;

// One setting's value as the description gives it, with where it stands:
// each accessor fails, naming the file, line and control, when the value
// is not of its type.
class PropertyValue {
public:
    virtual long long Int() const = 0;
    // Int() within [low, high], or a failure naming the setting.
    int IntIn(long long low, long long high) const;
    virtual const std::string& String() const = 0;
    virtual bool Boolean() const = 0;
    virtual int Enum(const std::map<std::string, int>& names) const = 0;
    virtual unsigned Flags(const std::map<std::string, unsigned>& names) const = 0;
    // The published handler the value names.
    virtual TNotifyEvent Handler() const = 0;
    virtual const std::string& Name() const = 0;
    [[noreturn]] virtual void Fail(const std::string& what) const = 0;

protected:
    ~PropertyValue() = default;
};

using PropertySetter = std::function<void(TControl&, const PropertyValue&)>;
using PropertyTable = std::map<std::string, PropertySetter, std::less<>>;

// A setter for controls of kind C: Setter<TLabel>([](TLabel& l, const
// PropertyValue& v) { l.SetAutoSize(v.Boolean()); }).
template <class C, class F>
PropertySetter Setter(F f) {
    return [f](TControl& c, const PropertyValue& v) { f(static_cast<C&>(c), v); };
}

}  // namespace vcl
