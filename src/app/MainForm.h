// The main window: the panel with the DDE, interval and log controls, the chart
// between the panels, the hover line and the log status below; the command line
// and interval, the one-time start-up on the first idle moment, and the poll
// that every PollTime event runs.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LogForm.h"
#include "app/PollCycle.h"
#include "app/Timer.h"
#include "app/Window.h"
#include "chart/MainPaint.h"
#include "device/BoardControl.h"
#include "device/ZelkorDll.h"
#include "measurement/Readings.h"
#include "publish/DdeServer.h"
#include "recording/HourLog.h"

namespace tarnix {

class TMainForm : public Window<TMainForm>, private PollPorts {
public:
    // Control ids, by which the controls are found inside their panels. None
    // is IDOK or IDCANCEL, which the dialog keys send.
    enum ControlId : int {
        Panel1Id = 100,
        CopyDDEButtonId,
        DDELabelId,
        IntervalLabelId,
        SetIntervalButtonId,
        IntervalEditId,
        LogButtonId,
        MainPaintId,
        HoverPanelId,
        HoverLabelId,
        LogLabelId,
    };

    static constexpr const char* ClassName = "TMainForm";

    // Creates the window, centred on the screen and not yet shown; its
    // creation runs FormCreate with these command-line arguments (the
    // program's name not among them).
    explicit TMainForm(std::vector<std::string> arguments);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The event log window, created after this one; start-up sets its caption
    // and the log button shows it.
    void SetLogForm(LogForm* logForm) { logForm_ = logForm; }

private:
    friend class Window<TMainForm>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void LayoutHoverPanel();
    RECT MainPaintPlace() const;
    void FormActivate(bool active);
    void RestoreFocus();
    void SettingChange(const char* section);
    void DialogDefault();

    void ApplyInterval();
    void SetIntervalButtonClick();
    void CopyDDEButtonClick();
    void LogButtonClick();
    void PollTimeTimer();

    void AppIdle();
    void StartUp();
    void PollTick();

    // What the poll reads and writes.
    LocalTime Now() override;
    bool BoardInUse() override;
    std::uint32_t ReadAllChannels(ScanWords& words) override;
    bool LogNeedsNewFile(const LocalTime& now) override;
    void RollOverLog(const LocalTime& now) override;
    void PublishTable(const std::string& table) override;
    void AppendRow(const std::string& row) override;
    void PaintChart() override;

    void SetDDELabelText(const std::string& text);
    void SetHoverLabelText(const std::string& text);
    void SetLogLabelText(const std::string& text);

    std::vector<std::string> arguments_;
    HFONT font_ = nullptr;
    HWND panel1_ = nullptr;
    HWND copyDDEButton_ = nullptr;
    HWND ddeLabel_ = nullptr;
    HWND intervalLabel_ = nullptr;
    HWND setIntervalButton_ = nullptr;
    HWND intervalEdit_ = nullptr;
    HWND logButton_ = nullptr;
    HWND hoverPanel_ = nullptr;
    HWND hoverLabel_ = nullptr;
    HWND logLabel_ = nullptr;
    // The control that had the focus when the window was last deactivated, or
    // that start-up chose while the window could not take the focus.
    HWND focusedControl_ = nullptr;
    Timer pollTime_;
    // The program's one set of readings, written by the poll and read by the
    // chart, the DDE table and the CSV line.
    Readings readings_;
    ZelkorDll zelkor_;
    BoardControl board_{zelkor_};
    HourLog hourLog_;
    // Either may be missing when it could not be created; the event log says why
    // and the rest of the program goes on without it.
    std::unique_ptr<DdeServer> ddeServer_;
    // The paint area between the panels; it runs the MouseOutTime timer itself.
    std::unique_ptr<TMainPaint> mainPaint_;
    LogForm* logForm_ = nullptr;
    // The event log's observer that keeps LogButton's caption; it outlives
    // nothing of the window, as the window unsubscribes it when it goes.
    int logSubscription_ = 0;
};

}  // namespace tarnix
