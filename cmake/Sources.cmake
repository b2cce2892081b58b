# Every .cpp file of src/, in the list of the one target it is compiled into: GP_SOURCES_<target>,
# with GP_SOURCES_<target>_native and GP_SOURCES_<target>_web for the files only one platform
# compiles (the browser build, cmake/Web.cmake, swaps a few backends). One file a line, sorted.
# A file of src/ in no list, or in two, stops the configuration (cmake/Layers.cmake).

set(GP_SOURCES_engine
  engine/actions/Action.cpp
  engine/actions/ActionManager.cpp
  engine/actions/Animate.cpp
  engine/actions/Composite.cpp
  engine/actions/Ease.cpp
  engine/actions/Instant.cpp
  engine/actions/Interval.cpp
  engine/base/Json.cpp
  engine/base/Log.cpp
  engine/base/MainQueue.cpp
  engine/base/Object.cpp
  engine/base/Random.cpp
  engine/base/Singletons.cpp
  engine/base/Utf8Text.cpp
  engine/input/InputDispatcher.cpp
  engine/layout/LayoutReader.cpp
  engine/layout/Timeline.cpp
  engine/render/AssetPath.cpp
  engine/render/DamageGrid.cpp
  engine/render/FramePresenter.cpp
  engine/render/Image.cpp
  engine/render/ImageDecoder.cpp
  engine/render/ImageFit.cpp
  engine/render/KeptFrame.cpp
  engine/render/Label.cpp
  engine/render/ParticleSystem.cpp
  engine/render/PngRowWriter.cpp
  engine/render/RedrawCheck.cpp
  engine/render/RenderTarget.cpp
  engine/render/Renderer.cpp
  engine/render/Sprite.cpp
  engine/render/Texture.cpp
  engine/render/TextureCache.cpp
  engine/render/Window.cpp
  engine/run/RunLoop.cpp
  engine/scene/Director.cpp
  engine/scene/Layer.cpp
  engine/scene/Node.cpp
  engine/scene/NodeRegistry.cpp
  engine/scene/Scene.cpp
  engine/scene/Scheduler.cpp
  engine/services/AtomicFile.cpp
  engine/services/Audio.cpp
  engine/services/Files.cpp
  engine/services/MixerAudio.cpp
  engine/services/RecordingAudio.cpp
  engine/services/Settings.cpp
  engine/services/WholeFile.cpp
  engine/ui/CellList.cpp
  engine/ui/ImageButton.cpp
  engine/ui/Menu.cpp
  engine/ui/ScrollView.cpp
)

# libcurl natively, the browser's fetch on a page.
set(GP_SOURCES_engine_native
  engine/services/HttpClient.cpp
)

set(GP_SOURCES_engine_web
  web/HttpClientWeb.cpp
)

set(GP_SOURCES_host
  host/DesktopHost.cpp
  host/HostBridge.cpp
  host/HostCallbackQueue.cpp
  host/HostCallbacks.cpp
)

# A child process natively; on a page, the browser's stand-in.
set(GP_SOURCES_host_native
  host/ChildProcess.cpp
)

set(GP_SOURCES_host_web
  web/ChildProcessWeb.cpp
)

set(GP_SOURCES_paint
  paint/CopyUnion.cpp
  paint/PixelRows.cpp
  paint/TeskDrawClearManager.cpp
  paint/TeskDrawCopyManager.cpp
  paint/TeskDrawCoverManager.cpp
  paint/TeskDrawImageManager.cpp
  paint/TeskDrawManager.cpp
  paint/VisitCounts.cpp
)

set(GP_SOURCES_app
  app/AppDelegate.cpp
  app/LoadingMark.cpp
  app/PageScroll.cpp
  app/ServerAddress.cpp
  app/ShellPlugins.cpp
  app/ShellReset.cpp
  app/TeskBaseView.cpp
  app/TeskBgLayer.cpp
  app/TeskButtonLayer.cpp
  app/TeskData.cpp
  app/TeskEffectLayer.cpp
  app/TeskMain.cpp
  app/TeskMainLayer.cpp
  app/TeskReaderManager.cpp
  app/TeskSDKManager.cpp
  app/TeskScreenManager.cpp
  app/TeskSoundManager.cpp
  app/TeskUiLayer.cpp
)

set(GP_SOURCES_privacy
  privacy/KeFuBtnView.cpp
  privacy/KeFuView.cpp
  privacy/PingFenManager.cpp
  privacy/PingFenView.cpp
  privacy/PolicyBody.cpp
  privacy/RateUsView.cpp
  privacy/YinSiView.cpp
  privacy/YinSiZhengCeKuangView.cpp
  privacy/YinSiZhengCeManager.cpp
  privacy/YinSiZhengCeShuPingView.cpp
)

set(GP_SOURCES_promo
  promo/AddMoreView.cpp
  promo/AppManager.cpp
  promo/AppView.cpp
  promo/Backoff.cpp
  promo/CaiNiXiHuanView.cpp
  promo/CatalogueBody.cpp
  promo/MoreGamesView.cpp
  promo/PromoViewParts.cpp
  promo/TuiChuView.cpp
)

set(GP_SOURCES_scenes_flow
  scenes/flow/ComicView.cpp
  scenes/flow/HomeView.cpp
  scenes/flow/LoadingView.cpp
  scenes/flow/LogoView.cpp
  scenes/flow/MapView.cpp
  scenes/flow/StepEndView.cpp
)

set(GP_SOURCES_scenes_mask
  scenes/mask/MaskToolView.cpp
  scenes/mask/MaskView.cpp
  scenes/mask/TeskDropView.cpp
  scenes/mask/ToolView.cpp
)

set(GP_SOURCES_scenes_makeup
  scenes/makeup/AddNailsView.cpp
  scenes/makeup/MakeUpDrawView.cpp
  scenes/makeup/MakeUpListIconView.cpp
  scenes/makeup/MakeUpListView.cpp
  scenes/makeup/MakeUpView.cpp
  scenes/makeup/NailFiles.cpp
  scenes/makeup/TeskListIconView.cpp
  scenes/makeup/TeskListView.cpp
)

set(GP_SOURCES_scenes_dress
  scenes/dress/DressListIconView.cpp
  scenes/dress/DressListView.cpp
  scenes/dress/DressToolView.cpp
  scenes/dress/DressView.cpp
)

set(GP_SOURCES_scenes_show
  scenes/show/PrintScreenView.cpp
  scenes/show/ShowView.cpp
  scenes/show/TeskPrintScreenManager.cpp
)

set(GP_SOURCES_game
  game/GameAssembly.cpp
)

set(GP_SOURCES_desktop
  desktop/CommandLine.cpp
  desktop/DesktopApp.cpp
  desktop/GameSession.cpp
  desktop/Monkey.cpp
  desktop/NodePath.cpp
  desktop/ProcessMemory.cpp
  desktop/SceneDump.cpp
  desktop/ScriptParser.cpp
  desktop/ScriptRunner.cpp
)

# The programs' main.
set(GP_SOURCES_glimmerparlour_native
  desktop/main.cpp
)

set(GP_SOURCES_jni
  jni/JniGame.cpp
  jni/JniHost.cpp
  jni/JniNatives.cpp
  jni/Jvm.cpp
  jni/ModifiedUtf8.cpp
)

set(GP_SOURCES_web
  web/WebHost.cpp
)

set(GP_SOURCES_glimmerparlour_web
  web/WebMain.cpp
)
