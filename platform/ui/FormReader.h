// Reads a form description into a form: creates each control by kind,
// stores it in the published field of the same name, sets its properties
// and binds its events to the published handlers by name.
//
//   object FormMain: TFormMain
//     Caption = 'Main'
//     BorderIcons = [biSystemMenu, biMinimize]
//     OnCreate = FormCreate
//     object Button1: TButton
//       Left = 8
//       OnClick = Button1Click
//     end
//   end
//
// Values are integers, 'quoted strings' ('' for a quote), identifiers
// (True, False, enumeration values, handler names) and [sets]. Anything the
// reader does not know is an error naming the file, the line and the name.
#pragma once

#include <string>

#include "Classes.h"

namespace vcl {

class TForm;
class PublishedTable;

class EFormError : public Exception {
public:
    using Exception::Exception;
};

void ReadForm(TForm& form, const PublishedTable& table);

}  // namespace vcl
