#pragma once
#include "common/Colour.h"
#include "link/ZtProgram.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class DataLogger;
class GridView;
class LinkEngine;
class QAction;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class Shape;
class XButton;
struct DSaveLabelTexts;

// The main window of ZT640: menus, the toolbar btnMenu that mirrors them, the
// recorder list, the communication-log area, the status bar, the quit question
// and the launcher. It lives for the whole run and owns the PC data logger.
//
// The link to the recorders runs beside it (LinkEngine) and drives what it
// shows through the public slots below: port captions, the menus' port state,
// lamps, status panels and the selected recorder's address. The window asks
// the link to open or close the port through LinkPortToggle and reports
// clicks on recorder rows through sprdStatusClicked.
class frmZT_Main : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMenuButtons = 16;
    static constexpr int kStatusPanels = 5;

    // btnMenu colour sets (backcolor1, backcolor2, backcolorex).
    struct ButtonLook {
        OleColor backcolor1, backcolor2, backcolorex;
    };
    static constexpr ButtonLook kEnabledLook{0xFFC0C0u, 0xFFFFFFu, 0xE0E0E0u};
    static constexpr ButtonLook kDisabledLook{0x808080u, 0xC0C0C0u, 0x404040u};
    static constexpr OleColor kButtonBorder = 0x808080u;

    // sprdCommState row colours (odd, even), black text.
    static constexpr OleColor kCommStateOddBack = 0xC0FFC0u;
    static constexpr OleColor kCommStateEvenBack = 0xFFFFFFu;

    // The link's lamps: shpSend lit while a request goes out, shpRecv while a
    // reply comes in, each dark again when the link says so.
    static constexpr OleColor kSendLampOn = 0x0000FFu; // red
    static constexpr OleColor kRecvLampOn = 0x00FF00u; // green
    static constexpr OleColor kLampOff = 0x000000u;

    inline static const QString kPortOpenCaption = QStringLiteral("&Port Open");
    inline static const QString kPortCloseCaption = QStringLiteral("&Port Close");
    inline static const QString kPortOpenButton = QStringLiteral("Port Open");
    inline static const QString kPortCloseButton = QStringLiteral("Port Close");

    // Builds the window and runs its start-up (Form_Load): settings loaded,
    // tables built, closed-port menus, logging timer on. Nothing is sent.
    explicit frmZT_Main(ZtProgram& program, QWidget* parent = nullptr);
    ~frmZT_Main() override;

    ZtProgram& Program() { return prog_; }
    DataLogger& Logger() { return *logger_; }
    // The link to the recorders, owned by the window for the whole run and
    // joined to it (ConnectLink). Null until one has been adopted.
    LinkEngine& AdoptLink(std::unique_ptr<LinkEngine> link);
    LinkEngine* Link() const { return link_.get(); }

    // ---- what the link and tests plug in --------------------------------
    // Opens the port when it is closed and closes it (timers off) when it is
    // open; the link answers with SetPortOpen. Not set: the item only flips
    // the port state shown here.
    std::function<void()> LinkPortToggle;
    // Shows a secondary window modally and returns when it is closed.
    // Tests answer in place of a person.
    std::function<void(QDialog&)> ShowModal;
    // Ends the program once the quit question has been answered Yes.
    std::function<void()> EndProgram;

    // ---- state shown by the shell --------------------------------------
    // The port is open: the port item reads "&Port Close".
    bool IsPortOpen() const;
    // The communication-log area is shown.
    bool CommViewShown() const;
    QString StatusPanel(int panel) const;

public slots:
    // The one place where the port state changes: captions of the port item
    // and of button 3; Device Setup and Port Setup are locked as soon as the
    // port is open (also while the presence scan runs); closing gives the
    // closed-port state of all items.
    void SetPortOpen(bool open);
    // Menus and toolbar for the closed (true) or open (false) port. Device
    // Setup and Port Setup stay locked while the port is open whatever the
    // argument, so the recorder list and port settings never change under a
    // running link.
    void SetPortClosedState(bool closed);
    // Panels 1..5 of StatusBar1.
    void SetStatusPanel(int panel, const QString& text);
    void SetSendLamp(OleColor color); // shpSend
    void SetRecvLamp(OleColor color); // shpRecv
    void SetSelectedDeviceText(const QString& text); // lblMC_No
    // The "Data Save" frame.
    void ShowSaveLabels(const DSaveLabelTexts& texts);

signals:
    // A cell of the recorder list was clicked (row 0: the header row).
    void sprdStatusClicked(int col, int row);

public:
    // ---- controls ------------------------------------------------------
    QMenu* mSet = nullptr;
    QAction* mSetMC = nullptr;
    QAction* mSetDSave = nullptr;
    QAction* mSetPort = nullptr;
    QAction* mSetLine1 = nullptr;
    QAction* mExit = nullptr;
    QMenu* mOnline = nullptr;
    QAction* mOnlinePortOpen = nullptr;
    QAction* mOnlineLine1 = nullptr;
    QAction* mOnlineSingleLine = nullptr;
    QAction* mOnlineSingleBar = nullptr;
    QAction* mOnlineSingleText = nullptr;
    QAction* mOnlineLine2 = nullptr;
    QAction* mOnlineMulti = nullptr;
    QAction* mOnlineMultiPV = nullptr;
    QMenu* mPMeter = nullptr;
    QAction* mPMeterList = nullptr;
    QAction* mPMeterLine1 = nullptr;
    QAction* mPMeterSysDate = nullptr;
    QMenu* mHelp = nullptr;
    QAction* mHelpAbout = nullptr;
    QAction* mHelpLine1 = nullptr;
    QAction* mHelpHelp = nullptr;
    QAction* mHelpManual = nullptr;
    QAction* mHelpLine2 = nullptr;
    QAction* mHelpViewComm = nullptr;
    QAction* mHelpLine3 = nullptr;
    QAction* mHelpGView = nullptr;

    std::array<XButton*, kMenuButtons> btnMenu{};
    std::array<QLabel*, 4> lblMenuGroup{}; // "Configuration", "Online", "Parameter", "Helper"

    QGroupBox* fraEditDevice = nullptr;
    QLabel* lblMC_No = nullptr;
    QGroupBox* fraDataSave = nullptr;
    QLabel* lblDSave_Enable = nullptr;
    QLabel* lblDSave_Intv = nullptr;
    QLabel* lblDSave_Unit = nullptr;
    QLabel* lblDaySave = nullptr;

    GridView* sprdStatus = nullptr;
    QFrame* picCommSTS = nullptr;
    Shape* shpSend = nullptr;
    Shape* shpRecv = nullptr;

    GridView* sprdComm = nullptr;
    GridView* sprdCommState = nullptr;
    QPushButton* btnCountClear = nullptr;

    std::array<QLabel*, kStatusPanels> StatusBar1{};

    // ---- handlers ------------------------------------------------------
    void Form_Load();
    // Asks "Quit?"; false when the user answered No (the window stays).
    bool Form_Unload();
    void btnMenu_Click(int index);
    void btnCountClear_Click();
    void mHelpViewComm_Click();
    void mOnlinePortOpen_Click();
    void mSetMC_Click();
    void mSetDSave_Click();
    void mSetPort_Click();
    void mExit_Click();
    void mOnlineSingleLine_Click();
    void mOnlineSingleBar_Click();
    void mOnlineSingleText_Click();
    void mOnlineMulti_Click();
    void mOnlineMultiPV_Click();
    void mPMeterList_Click();
    void mPMeterSysDate_Click();
    void mHelpAbout_Click();
    void mHelpHelp_Click();
    void mHelpManual_Click();
    void mHelpGView_Click();

    // The menu item that button `index` stands for (null for button 11).
    QAction* MenuOfButton(int index) const;
    // The colours a button carries now.
    ButtonLook LookOf(int index) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar(QWidget* host);
    void buildBody(QWidget* host);
    void setButtonLook(int index, const ButtonLook& look);
    void openLauncherItem(const QString& relative);

    // Windows of the monitoring and parameter work, each shown through
    // ShowModal.
    void ShowMonSingle();
    void ShowMonBar();
    void ShowMonText();
    void ShowMonMulti();
    void ShowMonMultiPV();
    void ShowParameter();
    void ShowDateReserve();

    ZtProgram& prog_;
    std::unique_ptr<DataLogger> logger_;
    std::unique_ptr<LinkEngine> link_;
    bool quitting_ = false;
};

// Joins the window and the link: the port item and button 3 open and close
// the port through the link, a click on a recorder row selects it, and the
// link's port state, lamps, status messages and selected address show in the
// window in its captions and colours.
void ConnectLink(frmZT_Main& window, LinkEngine& link);
