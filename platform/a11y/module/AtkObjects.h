// The ATK object types: one per kind of node, each with the ATK interfaces
// that kind offers (a label Text, a button Action, a picture Image, a form
// Window), all asking the host afresh for what they show.
#pragma once

#include <atk/atk.h>

#include <string>
#include <vector>

#include "Accessibility.h"

namespace a11y {

// What the objects need of the module that holds them.
class Tree {
public:
    virtual Host& HostSide() = 0;
    virtual AtkObject* Application() = 0;
    // The object of a node, made on first use; the application for null.
    virtual AtkObject* ObjectFor(Node node) = 0;
    // The forms the application shows now, in creation order.
    virtual std::vector<Node> ShownForms() = 0;
    // A new set holding ATK's states for State bits.
    virtual AtkStateSet* StateSet(unsigned states) = 0;

protected:
    ~Tree() = default;
};

// Registers the types, and the ATK interfaces they implement, so that the
// bridge finds every signal it asks for.
void RegisterTypes();

AtkObject* NewApplicationObject(Tree& tree);
AtkObject* NewControlObject(Tree& tree, Node node, Role role);

// The states and text last announced for an object.
unsigned ReportedStates(AtkObject* object);
void SetReportedStates(AtkObject* object, unsigned states);
std::string& ReportedText(AtkObject* object);

}  // namespace a11y
