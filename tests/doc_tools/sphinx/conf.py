# A small Sphinx project with three diagrix charts.
project = "diagrix charts"
extensions = ["diagrix.sphinx"]
numfig = True
latex_documents = [("index", "charts.tex", "diagrix charts", "diagrix", "howto")]
# Latin Modern instead of Sphinx's default TeX Gyre fonts, which TeX Live's
# base packages lack.
latex_elements = {"fontpkg": r"\usepackage{lmodern}", "fncychap": "", "tableofcontents": ""}
