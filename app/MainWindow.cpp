// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "BatchScope.h"
#include "Dialogs.h"
#include "ErrorDisplay.h"
#include "GnuGettext.h"
#include "ImageJob.h"
#include "PreviewPane.h"
#include "InputListView.h"
#include "Prefetcher.h"
#include "RunSummary.h"
#include "SectionStore.h"
#include "StatusWindow.h"
#include "TextMarker.h"
#include "ThumbnailLoader.h"
#include "WindowTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace lumvale {

namespace {

// The output edit keeps this distance from both sides of its group box.
constexpr int kOutputMargin = 12;

template <class T, class... Args>
T* Make(QWidget* parent, const char* name, Args&&... args) {
  T* widget = new T(std::forward<Args>(args)..., parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QAction* MakeAction(QMenu* menu, const char* name, const char* text) {
  // The caption is read as UTF-8, while the object name is read as Latin-1.
  QAction* action = menu->addAction(QString::fromUtf8(text));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

QMenu* MakeMenu(QWidget* parent, const char* name, const char* title) {
  auto* menu = new QMenu(QString::fromUtf8(title), parent);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

TfrmMain::TfrmMain(const QString& settingsPath) {
  setObjectName("frmMain");
  setWindowTitle(N_("Lumvale - Image Resizer Software"));
  // Controls and menus are created first, because the Connect calls, the translation and the
  // profile loading below all work on these widgets.
  CreateControls();
  CreateMenus();

  od = new TOpenDialog(this);
  od->setObjectName("od");
  od->SetTitle(N_("Select input files"));
  od->SetFilter(N_("Photos (*.jpg *.jpeg *.jpe *.jfif *.heic *.heif *.hif *.avif)"));
  JvBFFIn = new TBrowseForFolder(this);
  JvBFFIn->setObjectName("JvBFFIn");
  JvBFFIn->SetTitle(N_("Select input path"));
  JvBFFOut = new TBrowseForFolder(this);
  JvBFFOut->setObjectName("JvBFFOut");
  JvBFFOut->SetTitle(N_("Select output path"));
  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  // The timer fires 1 ms after it is started, which happens in FormShow. Per the header, the first
  // tick processes Arguments or Script.
  Timer->setInterval(1);
  connect(Timer, &QTimer::timeout, this, &TfrmMain::TimerTimer);

  ConnectSettings();
  ConnectCommands();
  ConnectInputList();
  ConnectPreview();
  resize(705, 498);

  // FormCreate: the settings file, the stored language, the language menu, the translation,
  // the profile "default", then the window size.
  const QString path = settingsPath.isEmpty() ? SettingsFilePath() : settingsPath;
  // Before QSettings makes it: no settings file yet is a first start.
  const bool firstStart = !QFileInfo::exists(path);
  // Both section stores share this one INI file: RegSettings uses its root, and RegProfiles uses
  // the "profiles" section.
  RegFile = std::make_unique<QSettings>(path, QSettings::IniFormat);
  RegSettings = std::make_unique<TSectionStore>(*RegFile, QString());
  RegProfiles = std::make_unique<TSectionStore>(*RegFile, QStringLiteral("profiles"));
  if (RegFile->status() == QSettings::FormatError) {
    // Kept aside, so that the next save does not replace what may still be recovered.
    QFile::remove(path + QStringLiteral(".damaged"));
    QFile::copy(path, path + QStringLiteral(".damaged"));
    ShowError(Translate("The settings file %1 is damaged; Lumvale starts with default "
                        "settings. The damaged file is kept as %1.damaged.")
                  .arg(path));
  }
  Guarded([&] {
    const QString stored = RegSettings->ReadString(QStringLiteral("settings"),
                                                   QStringLiteral("language"), CurrentLanguage());
    // An empty stored language leaves the current language in place.
    if (!stored.isEmpty()) SelectLanguage(stored);
  });
  BuildLanguageMenu();
  // An edit's text is a setting, not a caption: a retranslation must not write the design
  // values ("800", "90") back over the loaded profile.
  TP_GlobalIgnoreClassProperty(GnuGettext(), &QLineEdit::staticMetaObject, QStringLiteral("text"));
  SetUpKeyboard();
  TranslateComponent(this);
  // The profile list is filled before "default" is selected, and the active profile is loaded only
  // after that.
  RefreshProfileList();
  SelectProfile(QStringLiteral("default"));
  Guarded([&] { LoadProfile(ActiveProfile); });
  if (firstStart) {
    // A first "Run" on a full list should make the photos smaller: both limits on, at the
    // window's values. Stored profiles, "default" among them, load as they were saved; this one
    // is stored when the window first shows (not for a command line, which stores nothing), so
    // that the next start loads it as the user met it.
    cbWidth->setChecked(true);
    cbHeight->setChecked(true);
    UpdateControls();
    firstStart_ = true;
  }
  // The run state is reset here, after loading, whatever the member initialisers set.
  Running = false;
  OverwriteAnswer = TOverwriteAnswer::none;
  // The stored window size is restored last, so it overrides the resize to 705 x 498 above.
  Guarded([&] { RestoreWindowSize(); });
}

void TfrmMain::CreateControls() {
  auto* client = Make<QWidget>(this, "pnClient");
  setCentralWidget(client);
  auto* columns = new QHBoxLayout(client);
  columns->setContentsMargins(5, 5, 5, 5);

  // Left column: input list, output folder.
  auto* left = new QVBoxLayout;
  gbInput = Make<QGroupBox>(client, "gbInput", N_("Input"));
  gbInput->setMinimumSize(380, 150);
  liFiles = Make<TInputList>(gbInput, "liFiles");
  liFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Every row is as high as a thumbnail: the view need not measure 10,000 of them.
  liFiles->setUniformItemSizes(true);
  // Twice the painted box, for screens of double density.
  Thumbnails = new TThumbnailLoader(96, int64_t(96) << 20, this);
  // The lambda captures this, not the checkbox pointer, so it works even though cbSubfolders is
  // only created further down. It also reads the box's current state each time it is called.
  liFiles->setItemDelegate(new TInputDelegate(
      *Thumbnails, [this] { return cbSubfolders->isChecked(); }, liFiles));
  lbInputSummary = Make<QLabel>(gbInput, "lbInputSummary");
  btOpen = Make<QPushButton>(gbInput, "btOpen", N_("Select Images"));
  btFolder = Make<QPushButton>(gbInput, "btFolder", N_("Select Folder"));
  btClear = Make<QPushButton>(gbInput, "btClear", N_("Clear all"));
  auto* inputLayout = new QVBoxLayout(gbInput);
  inputLayout->addWidget(liFiles);
  inputLayout->addWidget(lbInputSummary);
  auto* inputButtons = new QHBoxLayout;
  inputButtons->addWidget(btOpen);
  inputButtons->addWidget(btFolder);
  inputButtons->addStretch();
  inputButtons->addWidget(btClear);
  inputLayout->addLayout(inputButtons);
  // How the listed folders and the photos that cannot be read are taken.
  cbSubfolders = Make<QCheckBox>(gbInput, "cbSubfolders", N_("include sub-folders"));
  cbSkipErrors = Make<QCheckBox>(gbInput, "cbSkipErrors", N_("skip unreadable photos"));
  inputLayout->addWidget(cbSubfolders);
  inputLayout->addWidget(cbSkipErrors);
  // The preview of the selected photo beside the list; the user moves the splitter or closes
  // the preview by dragging it to the edge.
  spInput = Make<QSplitter>(client, "spInput", Qt::Horizontal);
  spInput->addWidget(gbInput);
  gbPreview = new TPreviewPane(spInput);
  // Shown once there is a photo to preview; until then the list has the room.
  gbPreview->hide();
  spInput->addWidget(gbPreview);
  // The list's side can never be collapsed; only the preview can. Extra width is shared 3 : 2
  // between them.
  spInput->setCollapsible(0, false);
  spInput->setStretchFactor(0, 3);
  spInput->setStretchFactor(1, 2);
  left->addWidget(spInput, 1);
  left->addWidget(RunSummary = new TRunSummary(*this, client));

  TntPanelOutput = Make<QWidget>(client, "TntPanelOutput");
  // The output panel has a fixed height, so only the splitter row above takes extra height.
  TntPanelOutput->setFixedHeight(117);
  gbOutput = Make<QGroupBox>(TntPanelOutput, "gbOutput", N_("Output"));
  gbOutput->setMinimumWidth(370);
  // Placed by hand: FormResize keeps the edit's margins equal.
  edOutputPath = Make<QLineEdit>(gbOutput, "edOutputPath");
  // gbOutput has no layout. These positions are adjusted by FormResize, which the event filter on
  // gbOutput calls whenever the group resizes.
  edOutputPath->setGeometry(kOutputMargin, 24, 346, 22);
  edOutputPath->setEnabled(false);
  btSameInput = Make<QPushButton>(gbOutput, "btSameInput", N_("Same as input"));
  btOutputPath = Make<QPushButton>(gbOutput, "btOutputPath", N_("Select Folder"));
  cbKeepDate = Make<QCheckBox>(gbOutput, "cbKeepDate", N_("keep file date"));
  auto* outputLayout = new QVBoxLayout(TntPanelOutput);
  outputLayout->setContentsMargins(0, 0, 0, 0);
  outputLayout->addWidget(gbOutput);
  gbOutput->installEventFilter(this);
  left->addWidget(TntPanelOutput);
  columns->addLayout(left, 1);

  // Right column: the settings, profile and Run.
  // As wide as its longest caption in the current language needs, and never squashed below
  // what its groups need: the window's minimum size follows from it.
  auto* right = Make<QWidget>(client, "pnSettings");
  // A fixed horizontal policy makes the column exactly as wide as its size hint, so its width
  // follows the translated captions.
  right->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* settings = new QVBoxLayout(right);
  settings->setContentsMargins(8, 4, 8, 4);
  settings->setSpacing(4);
  // The groups are packed closer than the style's default, so that the column fits the
  // window's default client height of 450 pixels.
  const auto compact = [](QLayout* layout) {
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(2);
    return layout;
  };

  gbMaxSize = Make<QGroupBox>(right, "gbMaxSize", N_("Maximum Size"));
  cbWidth = Make<QCheckBox>(gbMaxSize, "cbWidth", N_("width"));
  edWidth = Make<QLineEdit>(gbMaxSize, "edWidth", "800");
  lbWidthPx = Make<QLabel>(gbMaxSize, "lbWidthPx", N_("px"));
  cbHeight = Make<QCheckBox>(gbMaxSize, "cbHeight", N_("height"));
  edHeight = Make<QLineEdit>(gbMaxSize, "edHeight", "600");
  lbHeightPx = Make<QLabel>(gbMaxSize, "lbHeightPx", N_("px"));
  auto* sizeGrid = new QGridLayout(gbMaxSize);
  compact(sizeGrid);
  sizeGrid->addWidget(cbWidth, 0, 0);
  sizeGrid->addWidget(edWidth, 0, 1);
  sizeGrid->addWidget(lbWidthPx, 0, 2);
  sizeGrid->addWidget(cbHeight, 1, 0);
  sizeGrid->addWidget(edHeight, 1, 1);
  sizeGrid->addWidget(lbHeightPx, 1, 2);
  settings->addWidget(gbMaxSize);

  gbQuality = Make<QGroupBox>(right, "gbQuality", N_("Quality"));
  lbQualityLow = Make<QLabel>(gbQuality, "lbQualityLow", N_("low"));
  tbQuality = Make<QSlider>(gbQuality, "tbQuality", Qt::Horizontal);
  tbQuality->setRange(0, 100);
  tbQuality->setTickInterval(10);
  tbQuality->setTickPosition(QSlider::TicksBelow);
  lbQualityHigh = Make<QLabel>(gbQuality, "lbQualityHigh", N_("high"));
  edQuality = Make<QLineEdit>(gbQuality, "edQuality", "90");
  edQuality->setFixedWidth(40);
  cbFilesize = Make<QCheckBox>(gbQuality, "cbFilesize", N_("maximum filesize"));
  edFilesize = Make<QLineEdit>(gbQuality, "edFilesize", "100");
  edFilesize->setFixedWidth(60);
  lbFileSizeKB = Make<QLabel>(gbQuality, "lbFileSizeKB", N_("kb"));
  auto* qualityGrid = new QGridLayout(gbQuality);
  compact(qualityGrid);
  qualityGrid->addWidget(lbQualityLow, 0, 0);
  qualityGrid->addWidget(tbQuality, 0, 1);
  qualityGrid->addWidget(lbQualityHigh, 0, 2);
  qualityGrid->addWidget(edQuality, 0, 3);
  // The file-size row has its own columns: its caption is longer than "low" and the track bar.
  auto* fileSizeRow = new QHBoxLayout;
  fileSizeRow->addWidget(cbFilesize);
  fileSizeRow->addStretch();
  fileSizeRow->addWidget(edFilesize);
  fileSizeRow->addWidget(lbFileSizeKB);
  qualityGrid->addLayout(fileSizeRow, 1, 0, 1, 4);
  settings->addWidget(gbQuality);

  gbExtension = Make<QGroupBox>(right, "gbExtension", N_("Extension"));
  cbAddExtension = Make<QCheckBox>(gbExtension, "cbAddExtension", N_("add extension"));
  edAddExt = Make<QLineEdit>(gbExtension, "edAddExt");
  edAddExt->setMinimumWidth(110);
  rgPrefix = Make<QRadioButton>(gbExtension, "rgPrefix", N_("front"));
  rgSufix = Make<QRadioButton>(gbExtension, "rgSufix", N_("back"));
  rgSufix->setChecked(true);
  lbPrefixExample = Make<QLabel>(gbExtension, "lbPrefixExample");
  // The label is kept one text line (plus 2) high even when empty, so filling it in does not shift
  // the group.
  lbPrefixExample->setMinimumHeight(lbPrefixExample->fontMetrics().height() + 2);
  auto* extensionGrid = new QGridLayout(gbExtension);
  compact(extensionGrid);
  extensionGrid->setColumnStretch(1, 1);
  extensionGrid->setColumnStretch(2, 1);
  extensionGrid->addWidget(cbAddExtension, 0, 0);
  extensionGrid->addWidget(edAddExt, 0, 1, 1, 2);
  extensionGrid->addWidget(rgPrefix, 1, 1);
  extensionGrid->addWidget(rgSufix, 1, 2);
  extensionGrid->addWidget(lbPrefixExample, 2, 0, 1, 3);
  settings->addWidget(gbExtension);

  gbOptions = Make<QGroupBox>(right, "gbOptions", N_("Options"));
  cbProgressive = Make<QCheckBox>(gbOptions, "cbProgressive", N_("save as progressive images"));
  cbAutorotate = Make<QCheckBox>(gbOptions, "cbAutorotate", N_("turn photos upright"));
  cbKeepIcc = Make<QCheckBox>(gbOptions, "cbKeepIcc", N_("keep colour profile"));
  cbKeepExif = Make<QCheckBox>(gbOptions, "cbKeepExif", N_("keep photo information"));
  cbKeepGps = Make<QCheckBox>(gbOptions, "cbKeepGps", N_("also keep the location"));
  auto* options = new QVBoxLayout(gbOptions);
  compact(options);
  for (QCheckBox* box : {cbProgressive, cbAutorotate, cbKeepIcc, cbKeepExif}) {
    options->addWidget(box);
  }
  // The location belongs to the photo information: indented beneath it.
  auto* location = new QHBoxLayout;
  location->addSpacing(18);
  location->addWidget(cbKeepGps);
  options->addLayout(location);
  settings->addWidget(gbOptions);

  gbProfile = Make<QGroupBox>(right, "gbProfile", N_("Profile"));
  cbProfile = Make<QComboBox>(gbProfile, "cbProfile");
  cbProfile->setEditable(false);
  btSaveProfile = Make<QPushButton>(gbProfile, "btSaveProfile", N_("Save settings"));
  auto* profileLayout = new QHBoxLayout(gbProfile);
  compact(profileLayout);
  profileLayout->addWidget(cbProfile, 1);
  profileLayout->addWidget(btSaveProfile);
  settings->addWidget(gbProfile);

  settings->addStretch();
  btRun = Make<QPushButton>(right, "btRun", N_("Run"));
  QFont bold = btRun->font();
  bold.setBold(true);
  btRun->setFont(bold);
  settings->addWidget(btRun);
  // A caption never gets less than its text needs; the edits and the track bar give way.
  for (QWidget* caption : right->findChildren<QWidget*>()) {
    if (qobject_cast<QLabel*>(caption) || qobject_cast<QAbstractButton*>(caption)) {
      caption->setSizePolicy(QSizePolicy::Minimum, caption->sizePolicy().verticalPolicy());
    }
  }
  columns->addWidget(right);

  StatusPanel = Make<QLabel>(statusBar(), "StatusPanel");
  StatusPanel->setFixedWidth(50);
  statusBar()->setObjectName("StatusBar");
  statusBar()->addPermanentWidget(StatusPanel);
}

void TfrmMain::ConnectCommands() {
  // Each button handler runs inside Guarded. The handler is a member pointer, so one lambda serves
  // every button.
  const auto on = [this](QPushButton* button, void (TfrmMain::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on(btRun, &TfrmMain::btRunClick);
  on(btOpen, &TfrmMain::btOpenClick);
  on(btFolder, &TfrmMain::btFolderClick);
  on(btClear, &TfrmMain::btClearClick);
  on(btSameInput, &TfrmMain::btSameInputClick);
  on(btOutputPath, &TfrmMain::btOutputPathClick);
  on(btSaveProfile, &TfrmMain::btSaveProfileClick);
  // activated fires only on a choice by the user, not when code sets the index, so SelectProfile
  // does not trigger cbProfileSelect.
  connect(cbProfile, &QComboBox::activated, this, [this] { Guarded([&] { cbProfileSelect(); }); });
  connect(liFiles, &QListWidget::itemClicked, this, [this] { Guarded([&] { liFilesClick(); }); });
  // This one handler is connected directly, without Guarded, and it also fires when code sets the
  // text.
  connect(edOutputPath, &QLineEdit::textChanged, this, &TfrmMain::edOutputPathChange);
  // The filter handles Delete and Ctrl+A for the list (see eventFilter).
  liFiles->installEventFilter(this);
  // Drops go to the window, which decides by position; the edit would take a path as text.
  edOutputPath->setAcceptDrops(false);
  setAcceptDrops(true);
}

void TfrmMain::CreateMenus() {
  menuBar()->setObjectName("MainMenu");
  miFile = MakeMenu(this, "miFile", N_("File"));
  miExit = MakeAction(miFile, "miExit", N_("Exit"));
  miExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(miExit, &QAction::triggered, this, &TfrmMain::miExitClick);

  miExtras = MakeMenu(this, "miExtras", N_("Extras"));
  miProfiles = MakeMenu(miExtras, "miProfiles", N_("Profiles"));
  miProfileSperator = miProfiles->addSeparator();
  miProfileSperator->setObjectName("miProfileSperator");
  miUpdatecurrentprofile =
      MakeAction(miProfiles, "miUpdatecurrentprofile", N_("Update current profile"));
  miCreateDropletMenu =
      MakeAction(miProfiles, "miCreateDropletMenu", N_("Create Droplet for the current profile"));
  miCreateSendTo =
      MakeAction(miProfiles, "miCreateSendTo", N_("Create \"Send to\" for the current profile"));
  miDeletecurrentprofile =
      MakeAction(miProfiles, "miDeletecurrentprofile", N_("Delete current profile"));
  miProfiles->addSeparator();
  miSaveNewProfile = MakeAction(miProfiles, "miSaveNewProfile", N_("Save as new profile"));
  miExtras->addMenu(miProfiles);
  profileGroup_ = new QActionGroup(this);
  connect(profileGroup_, &QActionGroup::triggered, this,
          [this](QAction* entry) { Guarded([&] { ProfileMenuItemClick(entry); }); });

  miOptions = MakeMenu(this, "miOptions", N_("Options"));
  miSelectLanguage = MakeMenu(miOptions, "miSelectLanguage", N_("Languages"));
  languageGroup_ = new QActionGroup(this);
  miLanguageEnglish = MakeAction(miSelectLanguage, "miLanguageEnglish", "en");
  miLanguageEnglish->setCheckable(true);
  miLanguageEnglish->setData(1);
  languageGroup_->addAction(miLanguageEnglish);
  miLanguageSeperator = miSelectLanguage->addSeparator();
  miLanguageSeperator->setObjectName("miLanguageSeperator");
  miLanguageDefault =
      MakeAction(miSelectLanguage, "miLanguageDefault", N_("System Default Language"));
  miLanguageDefault->setData(0);
  // The connection is on the whole menu, so language actions added later by BuildLanguageMenu also
  // reach miLanguageClick. The "System Default Language" entry does too.
  connect(miSelectLanguage, &QMenu::triggered, this,
          [this](QAction* item) { Guarded([&] { miLanguageClick(item); }); });
  miOptions->addMenu(miSelectLanguage);
  miOptions->addSeparator();
  miUpdate = MakeAction(miOptions, "miUpdate", N_("Check for updates"));

  miHelp = MakeMenu(this, "miHelp", N_("?"));
  miLinkSupport = MakeAction(miHelp, "miLinkSupport", N_("Support"));
  miAbout = MakeAction(miHelp, "miAbout", N_("About"));

  for (QMenu* menu : {miFile, miExtras, miOptions, miHelp}) menuBar()->addMenu(menu);

  pmProfile = MakeMenu(this, "pmProfile", "");
  miCreatedroplet =
      MakeAction(pmProfile, "miCreatedroplet", N_("Create Droplet for the current profile"));
  miCreateSendtoforthecurrentprofile = MakeAction(pmProfile, "miCreateSendtoforthecurrentprofile",
                                                  N_("Create \"Send to\" for the current profile"));
  pmProfile->addSeparator();
  miDeleteProfile = MakeAction(pmProfile, "miDeleteProfile", N_("Delete profile"));
  const auto command = [this](QAction* action, void (TfrmMain::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  command(miUpdatecurrentprofile, &TfrmMain::miUpdatecurrentprofileClick);
  command(miSaveNewProfile, &TfrmMain::miSaveNewProfileClick);
  command(miDeletecurrentprofile, &TfrmMain::miDeletecurrentprofileClick);
  // The menu bar entry and the profile context menu's entry share one handler; the same holds for
  // the droplet and "Send to" pairs below.
  command(miDeleteProfile, &TfrmMain::miDeletecurrentprofileClick);
  command(miCreatedroplet, &TfrmMain::miCreatedropletClick);
  command(miCreateDropletMenu, &TfrmMain::miCreatedropletClick);
  command(miCreateSendTo, &TfrmMain::miCreateSendToClick);
  command(miCreateSendtoforthecurrentprofile, &TfrmMain::miCreateSendToClick);
  command(miAbout, &TfrmMain::miAboutClick);
  // Both link actions share miFollowLinkClick, which is given the action so it can tell them
  // apart.
  for (QAction* link : {miLinkSupport, miUpdate}) {
    connect(link, &QAction::triggered, this,
            [this, link] { Guarded([&] { miFollowLinkClick(link); }); });
  }
  gbProfile->setContextMenuPolicy(Qt::CustomContextMenu);
  // The popup position comes in the group box's coordinates and is mapped to the screen.
  connect(gbProfile, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmProfile->popup(gbProfile->mapToGlobal(at)); });
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The work below runs on the first show only. On a first start, "default" is stored then, but
  // not when a command line or script is being run.
  if (!shown_) {
    shown_ = true;
    if (firstStart_ && Arguments.isEmpty() && !Script) {
      Guarded([&] { SaveProfile(QStringLiteral("default")); });
    }
    FormShow();
  }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // gbOutput has no layout of its own, so each resize of it relays its children through
  // FormResize.
  if (watched == gbOutput && event->type() == QEvent::Resize) FormResize();
  if (watched == liFiles && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      // Delete removes the selected entries and refreshes the controls; returning true keeps the
      // key from the list.
      RemoveSelectedFiles();
      UpdateControls();
      return true;
    }
    if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
      liFiles->selectAll();
      return true;
    }
  }
  // IsSettingEdit covers the five setting edits only; edOutputPath is not among them. A focus move
  // within this window counts only if another widget got the focus; a null focus widget or the
  // same edit does not commit.
  if (event->type() == QEvent::FocusOut && IsSettingEdit(watched)) {
    // Leaving for another application, a menu or a dialog is not leaving the edit: the user
    // comes back to it. Only a move to another control of this window commits the value.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const QWidget* next = QApplication::focusWidget();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason && next && next != watched && next->window() == this) {
      EditExit(static_cast<QLineEdit*>(watched));
    }
  }
  if (IsSettingEdit(watched) &&
      (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
       event->type() == QEvent::Drop)) {
    // Dragged files carry their addresses as text too; an edit would insert "file:///...".
    auto* drop = static_cast<QDropEvent*>(event);
    // Returning true keeps the event from the edit. Text-only drags still reach it and are
    // inserted normally.
    if (drop->mimeData()->hasUrls()) {
      drop->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::IsSettingEdit(const QObject* object) const {
  // edOutputPath is left out, so leaving it commits nothing and its drops are not filtered here.
  return object == edQuality || object == edWidth || object == edHeight || object == edFilesize ||
         object == edAddExt;
}

void TfrmMain::EditExit(QLineEdit* edit) {
  if (edit == edQuality) edQualityExit();
  // Width, height and file size share one exit handler, which is given the edit.
  if (edit == edWidth || edit == edHeight || edit == edFilesize) edDimExit(edit);
  if (edit == edAddExt) edAddExtExit();
}

void TfrmMain::CommitFocusedEdit() {
  // focusWidget may be null; IsSettingEdit is false for null, so nothing is committed then.
  QWidget* focused = QApplication::focusWidget();
  if (IsSettingEdit(focused)) EditExit(static_cast<QLineEdit*>(focused));
}

void TfrmMain::FormShow() {
  // Starting the timer here means the first tick, and with it any command-line batch, comes after
  // the window is shown.
  Timer->start();
}

void TfrmMain::FormResize() {
  // The edit's width is the group width minus twice its left offset, so the right margin equals
  // the left one. A group 370 wide gives 370 - 24 = 346, the width set in CreateControls.
  edOutputPath->setFixedWidth(gbOutput->width() - 2 * edOutputPath->x());
  // geometry().bottom() is y + height - 1, so at y 24 and height 22 the buttons start at 45 + 8 =
  // 53.
  const int buttonsTop = edOutputPath->geometry().bottom() + 8;
  btSameInput->move(edOutputPath->x(), buttonsTop);
  // The second button is right-aligned with the same 12-pixel margin as the edit.
  btOutputPath->move(gbOutput->width() - edOutputPath->x() - btOutputPath->sizeHint().width(),
                     buttonsTop);
  btSameInput->resize(btSameInput->sizeHint());
  btOutputPath->resize(btOutputPath->sizeHint());
  // The checkbox goes 4 pixels below the buttons' row, using btSameInput's height after the resize
  // above.
  cbKeepDate->move(edOutputPath->x(), buttonsTop + btSameInput->height() + 4);
  cbKeepDate->resize(cbKeepDate->sizeHint());
}

void TfrmMain::miExitClick() {
  // This ends the event loop with exit code 0.
  QCoreApplication::exit(0);
}

void TfrmMain::InitProgress(int fileCount) {
  // frmImagePopup must already exist; this dereferences it without a check.
  frmImagePopup->pg->setVisible(true);
  frmImagePopup->lbPG->setVisible(true);
  frmImagePopup->pg->setValue(0);
  frmImagePopup->lbPG->setText(QStringLiteral("0/%1").arg(fileCount));
  // Each file takes three steps, because ProcessImage advances exactly three on every path. For
  // example, 10 files give a maximum of 30.
  frmImagePopup->pg->setMaximum(fileCount * 3);
}

void TfrmMain::StepProgress() {
  QProgressBar* bar = frmImagePopup->pg;
  bar->setValue(bar->value() + 1);
  frmImagePopup->lbPG->setText(
      QStringLiteral("%1/%2").arg(bar->value() / 3).arg(bar->maximum() / 3));
  emit ProgressShown(bar->value(), bar->maximum());
  // processEvents repaints the window and handles pending input between steps of the batch, which
  // runs on this thread.
  QCoreApplication::processEvents();
}

void TfrmMain::ShowStatus(const QString& text) {
  frmImagePopup->lbStatus->setVisible(true);
  frmImagePopup->lbStatus->setText(text);
  emit StatusShown(text);
  // processEvents makes the new line show at once, before the batch goes on.
  QCoreApplication::processEvents();
}

}  // namespace lumvale
