# powershell completion for @PROGRAM@
#
# Load it into the current session with:  @PROGRAM@ completion powershell | Out-String | Invoke-Expression
# Each completion asks `@PROGRAM@ @REQUEST@ <words> <current word>` for candidates; the
# answer is one candidate per line ("name" or "name<TAB>description") and a last line ":N",
# N being the directive bits: 1 error, 2 no space, 4 no file names, 8 filter file names by
# the candidates as extensions, 16 directory names only, 32 keep the given order.

# The lines hold the typed words, a session token among them maybe: owner-only file.
function __@IDENT@_debug {
    if ($env:BASH_COMP_DEBUG_FILE) {
        if (-not (Test-Path -LiteralPath $env:BASH_COMP_DEBUG_FILE)) {
            $null = New-Item -ItemType File -Path $env:BASH_COMP_DEBUG_FILE
            if ($IsLinux -or $IsMacOS) { chmod 600 $env:BASH_COMP_DEBUG_FILE }
        }
        "$args" | Out-File -Append -Encoding utf8 -FilePath "$env:BASH_COMP_DEBUG_FILE"
    }
}

# Quotes a completion for the command line when it holds characters PowerShell would split
# or expand, for a native program also wildcards and a leading ~. The typographic quotes
# (\u2018-\u201e) are quotes to PowerShell too, and the single ones are doubled like '.
function __@IDENT@_quote([string]$text) {
    if ($text -match '^~|[\s`$''"(){}\[\];,|&@#<>*?\u2018-\u201e]') {
        return "'" + ($text -replace '[''\u2018-\u201b]', '$0$0') + "'"
    }
    return $text
}

Register-ArgumentCompleter -Native -CommandName '@PROGRAM@' -ScriptBlock {
    param($WordToComplete, $CommandAst, $CursorPosition)

    $ErrorCode = 1
    $NoSpace = 2
    $NoFile = 4
    $FilterExt = 8
    $FilterDirs = 16
    $KeepOrder = 32

    # The words that end before the cursor, without the program's name; the word under the
    # cursor is $WordToComplete, empty after a blank.
    $elements = @($CommandAst.CommandElements)
    $program = $elements[0].Extent.Text
    # A loop's output collected at once: += copies the whole array for every element.
    $words = @(for ($i = 1; $i -lt $elements.Count; $i++) {
        $element = $elements[$i]
        if ($element.Extent.EndOffset -ge $CursorPosition) { break }
        if ($element -is [System.Management.Automation.Language.StringConstantExpressionAst]) {
            $element.Value
        } else {
            $element.Extent.Text
        }
    })
    $current = $WordToComplete
    # Before 7.3 PowerShell drops an empty argument on its way to a native program.
    $legacy = $PSVersionTable.PSVersion.Major -lt 7 -or
        ($PSVersionTable.PSVersion.Major -eq 7 -and $PSVersionTable.PSVersion.Minor -lt 3) -or
        $PSNativeCommandArgumentPassing -eq 'Legacy'
    if ($current -eq '' -and $legacy) { $current = '""' }
    $request = @('@REQUEST@') + $words + @($current)

    # The debug lines are built only when they are written.
    if ($env:BASH_COMP_DEBUG_FILE) {
        __@IDENT@_debug '========= completion of @PROGRAM@ ========='
        __@IDENT@_debug "line: $($CommandAst.Extent.Text), cursor: $CursorPosition, current word: '$WordToComplete'"
        __@IDENT@_debug "request: $program $request"
    }

    $out = @(& $program @request 2>$null)
    $directive = $ErrorCode
    $lines = @()
    if ($out.Count -gt 0 -and "$($out[-1])" -match '^:(\d+)$') {
        $directive = [int]$Matches[1]
        if ($out.Count -gt 1) { $lines = @($out[0..($out.Count - 2)]) }
    }
    if ($env:BASH_COMP_DEBUG_FILE) { __@IDENT@_debug "directive: $directive, $($lines.Count) line(s)" }

    # PowerShell offers file names itself when a completer returns nothing, so "offer
    # nothing" hands back the word as it stands.
    $nothing = {
        if ($WordToComplete -ne '') {
            [System.Management.Automation.CompletionResult]::new($WordToComplete, $WordToComplete, 'ParameterValue', $WordToComplete)
        } else {
            [System.Management.Automation.CompletionResult]::new(' ', ' ', 'ParameterValue', ' ')
        }
    }

    if (($directive -band $ErrorCode) -ne 0) {
        & $nothing
        return
    }

    $candidates = @(foreach ($line in $lines) {
        if ("$line" -eq '') { continue }
        $name, $description = "$line" -split "`t", 2
        if (-not $description) { $description = $name }
        [pscustomobject]@{ Name = $name; Description = $description }
    })

    if (($directive -band ($FilterExt -bor $FilterDirs)) -ne 0) {
        $folder = '.'
        if (($directive -band $FilterDirs) -ne 0 -and $candidates.Count -gt 0) { $folder = $candidates[0].Name }
        $extensions = @($candidates | ForEach-Object { '.' + $_.Name.TrimStart('.') })
        # The typed word may already name directories: list the last one, keep the word's path.
        $path = ''
        $leaf = $WordToComplete
        $slash = $WordToComplete.LastIndexOfAny([char[]]'/\')
        if ($slash -ge 0) {
            $path = $WordToComplete.Substring(0, $slash + 1)
            $leaf = $WordToComplete.Substring($slash + 1)
        }
        $look = if ($path) { Join-Path $folder $path } else { $folder }
        $items = @(Get-ChildItem -LiteralPath $look -Force -ErrorAction SilentlyContinue |
            Where-Object { $_.Name -like "$leaf*" } |
            Where-Object { $_.PSIsContainer -or ((($directive -band $FilterExt) -ne 0) -and ($extensions -contains $_.Extension)) })
        if ($items.Count -eq 0) {
            & $nothing
            return
        }
        foreach ($item in $items) {
            $kind = if ($item.PSIsContainer) { 'ProviderContainer' } else { 'ProviderItem' }
            [System.Management.Automation.CompletionResult]::new((__@IDENT@_quote ($path + $item.Name)), $item.Name, $kind, $item.Name)
        }
        return
    }

    if ($candidates.Count -eq 0) {
        if (($directive -band $NoFile) -ne 0) {
            & $nothing
        }
        # Returning nothing leaves the completion to PowerShell's own file names.
        return
    }

    if (($directive -band $KeepOrder) -eq 0) {
        $candidates = @($candidates | Sort-Object -Property Name)
    }
    # PowerShell puts no blank after a completion, so $NoSpace asks for nothing more.
    foreach ($candidate in $candidates) {
        [System.Management.Automation.CompletionResult]::new((__@IDENT@_quote $candidate.Name), $candidate.Name, 'ParameterValue', $candidate.Description)
    }
}
