# PelmoraHost, the command-line test host. It hosts VST3 and VST2 plug-ins and runs modal message
# loops, so it compiles its own copy of the JUCE modules with those options (ccache makes that
# cheap) and never links the Pelmora library: it sees our plug-ins only as files, like any host.
juce_add_console_app(PelmoraHost
    PRODUCT_NAME "PelmoraHost"
    COMPANY_NAME "Orvane"
    VERSION 1.0.0)

target_sources(PelmoraHost PRIVATE
    PelmoraHost.cpp
    HostCommands.cpp
    HostedPlugin.cpp
    WavFiles.cpp
    EditorSnapshot.cpp
    X11ScreenGrab.cpp)

target_include_directories(PelmoraHost PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}/platform/vst2")

target_compile_definitions(PelmoraHost PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

target_compile_options(PelmoraHost PRIVATE -Wno-dangling-pointer -Wno-deprecated-declarations)

pkg_check_modules(PELMORA_HOST_X11 REQUIRED IMPORTED_TARGET x11)

target_link_libraries(PelmoraHost PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats
    PkgConfig::JUCE_SYSLIBS
    PkgConfig::PELMORA_HOST_X11
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)
