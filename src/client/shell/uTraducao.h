#pragma once
// Portuguese texts of the standard dialogs' buttons, for the whole process.
// ChangeValues() installs a translator answering Qt's context "QPlatformTheme" (the texts of the
// standard buttons of message boxes, button boxes and file dialogs). Call it once, right after the
// application object is created and before the first window. Dialog titles are set by the dialogs
// themselves ("Atenção", see TDM::MyMessage).
#include <QString>

class TTraducao {
public:
    TTraducao() = delete;
    static void ChangeValues();
    // The Portuguese text for a standard-dialog source text of context "QPlatformTheme";
    // a null string when there is none.
    static QString traduz(const char* contexto, const char* fonte);
};
