// Base classes of the class library: objects, components and events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysUtils.h"

namespace vcl {

using rtl::Exception;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// An event handler; Sender is the object that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Raised when an operation does not fit the object's state.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A named object owned by another; the owner frees what it owns, newest
// first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }

protected:
    // Takes ownership of a component created without an owner.
    void InsertComponent(std::unique_ptr<TComponent> component);

private:
    std::string name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;  // owned
};

}  // namespace vcl
