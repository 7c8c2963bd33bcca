#pragma once
// Portuguese texts of the standard dialogs, for the whole process.
// ChangeValues() installs Qt's own Brazilian Portuguese translation (qtbase_pt_BR, when installed)
// and, asked before it, a translator answering Qt's context "QPlatformTheme" with the program's
// texts (the standard buttons of message boxes, button boxes and file dialogs). Call it right after
// the application object is created and before the first window; later calls do nothing. Dialog
// titles are set by the dialogs themselves ("Atenção", see TDM::MyMessage).
#include <QString>

class TTraducao {
public:
    TTraducao() = delete;
    static void ChangeValues();
    // The Portuguese text for a standard-dialog source text of context "QPlatformTheme";
    // a null string when there is none.
    static QString traduz(const char* contexto, const char* fonte);
};
