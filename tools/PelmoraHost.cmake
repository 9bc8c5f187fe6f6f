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
    PluginChunk.cpp
    PluginMessages.cpp
    RestoreHold.cpp
    WavFiles.cpp
    EditorSnapshot.cpp
    X11ScreenGrab.cpp
    "${PROJECT_SOURCE_DIR}/platform/CheckedFileWriter.cpp"
    "${PROJECT_SOURCE_DIR}/platform/StrictUtf8.cpp")

target_include_directories(PelmoraHost PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}/platform/vst2")

target_compile_definitions(PelmoraHost PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_CURL=0
    ${PELMORA_JUCE_DEFINITIONS})

target_compile_options(PelmoraHost PRIVATE ${PELMORA_JUCE_WARNING_OPTIONS})

pkg_check_modules(PELMORA_HOST_X11 REQUIRED IMPORTED_TARGET x11)

target_link_libraries(PelmoraHost PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats
    PkgConfig::JUCE_SYSLIBS
    PkgConfig::PELMORA_HOST_X11
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)
