// "Conversione del Db ad un nuovo formato.....": the start-up's conversion of an archive of an
// older schema, with an optional backup, its phases on the status line and the progress bar,
// and a cancel that leaves the old archive as it was.
#pragma once

#include "archive/db_conversion.h"
#include "shared/ui/dialog_shim.h"

#include <filesystem>
#include <functional>
#include <string>

class wxButton;
class wxCheckBox;
class wxGauge;
class wxStaticText;

namespace velmora {

class CDialConversioneDb : public CDialogShim, private IConversionProgress {
public:
    enum : int { kIdProgress = 1173, kIdStatus = 1021, kIdNotice = 1245, kIdBackup = 1265, kIdStart = 1266,
                 kIdAbort = 1267 };

    // `closeArchive` closes the program's connection on `archive` before it is replaced.
    CDialConversioneDb(wxWindow* parent, const std::filesystem::path& archive, std::function<void()> closeArchive);

    void OnStart();
    void OnAbort();

    int m_nSuccess = 0;
    int m_bBackup = 1;
    std::string StatusText() const;
    int ProgressPosition() const;

    // Replaces the final move, for tests.
    std::function<bool(const std::filesystem::path&, const std::filesystem::path&)> m_replaceFile;
    int m_replaceAttempts = 100;

private:
    void OnCancel() override;
    void Status(const std::string& text) override;
    void Position(int percent) override;
    void Pump() override;
    bool Cancelled() const override { return m_bCancel != 0; }

    std::filesystem::path m_archive;
    std::function<void()> m_closeArchive;
    wxCheckBox* m_backup = nullptr;
    wxButton* m_start = nullptr;
    wxGauge* m_progress = nullptr;
    wxStaticText* m_status = nullptr;
    int m_bCancel = 0;
    bool m_running = false;
};

}  // namespace velmora
