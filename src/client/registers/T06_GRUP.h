/*
 * Declares the groups register's forms as thin subclasses of the generic name-register forms. Each
 * hands T06_GRUP::definicao() to its base, so all four read one definition. The browse window's
 * three factory overrides pick the include, edit and report forms it opens.
 */
#pragma once
// The groups register: browse window (tab "Grupos"), include and edit panels, list report.
#include "RegistroNome.h"

namespace T06_GRUP {
const DefRegistroNome& definicao();
}

class TFormT06_GRUP_Inclui : public TRegistroNome_Inclui {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Inclui(QWidget* pai = nullptr) : TRegistroNome_Inclui(T06_GRUP::definicao(), pai) {}
};

class TFormT06_GRUP_Altera : public TRegistroNome_Altera {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Altera(QWidget* pai = nullptr) : TRegistroNome_Altera(T06_GRUP::definicao(), pai) {}
};

class TFormT06_GRUP_Relat1 : public TRegistroNome_Relat1 {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Relat1(QWidget* pai = nullptr) : TRegistroNome_Relat1(T06_GRUP::definicao(), pai) {}
};

class TFormT06_GRUP_Exclui : public TRegistroNome_Exclui {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Exclui(QWidget* pai = nullptr) : TRegistroNome_Exclui(T06_GRUP::definicao(), pai) {}

protected:
    // Each factory builds its form with no parent, using the default constructor argument.
    TModelo_Inclui* CriaInclusao() override { return new TFormT06_GRUP_Inclui; }
    TModelo_Altera* CriaAlteracao() override { return new TFormT06_GRUP_Altera; }
    TModeloRelatorio* CriaRelatorio() override { return new TFormT06_GRUP_Relat1; }
};
